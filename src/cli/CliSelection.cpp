#include "CliSelection.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "app/FolderListing.h"
#include "app/services/basFuncs.h"
#include "app/settings/basSettings.h"
#include "spreadsheet/OutputTarget.h"
#include "CliPrompts.h"
#include "engine/OutputWorkbookPath.h"
#include "structure/ColumnLists.h"
#include "support/AppError.h"
#include "support/PathLookup.h"

namespace pelgro::cli {

namespace {

// Makes a path absolute in place; false, after saying why, when it is relative and the
// working folder cannot be found (it was removed). Qt would leave such a path relative, and
// the settings would then take it from the root folder.
bool makeAbsolute(QString& path, const char* option)
{
    if (path.isEmpty()) // refused later, as "no file" or "no folder"
        return true;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(nativePath(path), ec);
    if (ec) {
        CliPrompts::printMessage(
            QStringLiteral("The path \"%1\" (%2) is relative, but the working folder cannot be "
                           "determined: %3.")
                .arg(path, QLatin1String(option), QString::fromStdString(ec.message())));
        return false;
    }
    path = QDir::cleanPath(qtPath(full));
    return true;
}

// The options with every path made absolute, before any of them reaches the settings.
std::optional<CliOptions> withAbsolutePaths(CliOptions options)
{
    if (options.folder && !makeAbsolute(*options.folder, "--folder"))
        return std::nullopt;
    if (options.output && !makeAbsolute(*options.output, "--output"))
        return std::nullopt;
    if (options.files) {
        for (QString& file : *options.files) {
            if (!makeAbsolute(file, "--files"))
                return std::nullopt;
        }
    }
    return options;
}

QString withFullStop(const QString& text)
{
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

// The cause as a sentence of its own, for a "Cause: " line.
QString sentence(QString cause)
{
    if (!cause.isEmpty() && cause.front().isLower())
        cause.front() = cause.front().toUpper();
    return withFullStop(cause);
}

// Why an existing file, or a new one beside it (which the save writes first), cannot be
// opened: what the system says when this is tried.
QString openingCause(const QString& output, bool exists)
{
    if (exists) {
        QFile file(output);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return file.errorString();
    }
    QTemporaryFile beside(QFileInfo(output).absolutePath() + QStringLiteral("/.XXXXXX"));
    if (!beside.open())
        return QStringLiteral("its folder does not take new files: %1").arg(beside.errorString());
    return QStringLiteral("the file or its folder cannot be written");
}

// Why an output that CanWriteFile refused cannot be written, from what looking it and its
// folder up finds.
QString outputCause(const QString& output)
{
    std::filesystem::file_status status;
    const int error = pathLookupError(output, &status);
    if (error == ENOENT) {
        if (QFileInfo(output).isSymLink())
            return QStringLiteral("it is a link to nothing");
        const QString folder = QFileInfo(output).absolutePath();
        const int folderError = pathLookupError(folder);
        if (folderError == ENOENT)
            return QStringLiteral("its folder does not exist");
        return folderError ? pathLookupCause(folder, folderError) : openingCause(output, false);
    }
    if (error)
        return pathLookupCause(output, error);
    if (std::filesystem::is_directory(status))
        return QStringLiteral("it is a folder");
    if (!std::filesystem::is_regular_file(status))
        return QStringLiteral("it is a pipe or a device");
    return openingCause(output, true);
}

// Why an output file cannot be written, for the line after the message, which names
// neither the file nor the reason.
QString outputRefusalCause(const QString& output)
{
    if (output.isEmpty())
        return QStringLiteral("No output file is set. Give one with --output, or set it in the "
                              "window's options.");
    return QStringLiteral("The output file \"%1\" cannot be written: %2")
        .arg(output, withFullStop(outputCause(output)));
}

void refuseFolder(const QString& folder, const QString& cause)
{
    CliPrompts::printMessage(QStringLiteral("The folder \"%1\" cannot be read.").arg(folder));
    CliPrompts::printDetail(QStringLiteral("Cause: ") + cause);
}

// False, after saying why, unless the folder is one: "does not exist" for what is not there,
// otherwise the cause that its look-up gives.
bool isFolder(const QString& folder)
{
    std::filesystem::file_status status;
    const int error = pathLookupError(folder, &status);
    if (error == ENOENT)
        CliPrompts::printMessage(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    else if (error)
        refuseFolder(folder, sentence(pathLookupCause(folder, error)));
    else if (!std::filesystem::is_directory(status))
        refuseFolder(folder, QStringLiteral("It is not a folder."));
    return !error && std::filesystem::is_directory(status);
}

Value namesValue(const QStringList& names)
{
    std::vector<Value> items;
    for (const QString& name : names)
        items.emplace_back(name);
    return Value::array(std::move(items));
}

bool hasStoredFolder()
{
    return !basSettings::GetSetting(basSettings::kMainSection, QStringLiteral("Last Path"),
                                    QString())
                .isEmpty();
}

void saveStructure(const QString& key, const QString& value)
{
    basSettings::SaveSetting(basSettings::kFileStructureSection, key, value);
}

} // namespace

std::optional<Selection> applyOverrides(const CliOptions& given)
{
    const std::optional<CliOptions> resolved = withAbsolutePaths(given);
    if (!resolved)
        return std::nullopt;
    const CliOptions& options = *resolved;
    // The overrides go to the run's own copy of the settings (runCommand).
    Selection selection;
    if (options.folder) {
        basSettings::SetProcessMode(basSettings::kFolderMode);
        selection.folder = *options.folder;
    } else if (options.files) {
        basSettings::SetProcessMode(basSettings::kFilesMode);
        selection.files = *options.files;
        selection.folder = QFileInfo(selection.files.first()).absolutePath();
    } else if (basSettings::IsFolderMode() && !hasStoredFolder()) {
        // The stored folder's default is the root, whose first sub-folder's first file is
        // no workbook: a run that nobody pointed at a folder is refused instead.
        CliPrompts::printMessage(QStringLiteral("No processing folder is chosen."));
        CliPrompts::printDetail(
            QStringLiteral("(Give one with --folder, or choose it in the window's chooser.)"));
        return std::nullopt;
    } else {
        selection.folder = basSettings::GetLastPath();
    }
    if (!options.keys.isEmpty())
        saveStructure(QStringLiteral("Keys Columns"), joinColumnList(namesValue(options.keys)));
    if (!options.outputColumns.isEmpty())
        saveStructure(QStringLiteral("Output Columns"),
                      joinColumnList(namesValue(options.outputColumns)));
    if (options.dataColumn)
        saveStructure(QStringLiteral("Data Column"), *options.dataColumn);
    if (options.output) {
        basSettings::SetOutputFileMethod(basSettings::kOutputByConstantName);
        basSettings::SetOutputFilePath(*options.output);
    }
    const QString chooserFolder = selection.folder;
    basSettings::SetChooserFolderProvider([chooserFolder] { return chooserFolder; });
    return selection;
}

bool validateSelection(const Selection& selection)
{
    if (basSettings::IsFilesMode() && selection.files.isEmpty()) {
        CliPrompts::printMessage(QStringLiteral("Please select at least one file to process."));
        return false;
    }
    if (!isFolder(selection.folder))
        return false;
    if (basSettings::IsFolderMode()) {
        QStringList subFolders;
        try {
            subFolders = listSubFolders(selection.folder);
        } catch (const AppError& e) {
            refuseFolder(selection.folder, e.description());
            return false;
        }
        if (subFolders.isEmpty()) {
            CliPrompts::printMessage(
                QStringLiteral("The folder you chose to process has no sub folders."));
            return false;
        }
    }
    return true;
}

bool validateColumnLists()
{
    for (const char* list : {"Keys Columns", "Output Columns"}) {
        if (basSettings::GetSetting(basSettings::kFileStructureSection, QString::fromLatin1(list),
                                    QString())
                .isEmpty()) {
            CliPrompts::printMessage(QStringLiteral(
                "Please select at least one column for key columns, and output columns."));
            CliPrompts::printDetail(QStringLiteral(
                "(Give them with --key and --output-column, or choose them in the window's "
                "options.)"));
            return false;
        }
    }
    return true;
}

bool validateOutputFile(bool replaceWithoutAsking)
{
    const QString configured = basSettings::GetOutputFilePath();
    if (const QString refusal = outputFormatRefusal(configured); !refusal.isEmpty()) {
        CliPrompts::printMessage(refusal);
        return false;
    }
    const QString output = outputWorkbookPath(configured);
    if (!basFuncs::CanWriteFile(output)) {
        CliPrompts::printMessage(
            QStringLiteral("Please specify a valid filename for the output file. \r\n"
                           "(File could be in use)."));
        CliPrompts::printDetail(QStringLiteral("Cause: ") + outputRefusalCause(output));
        return false;
    }
    if (const QString refusal = outputTargetRefusal(output); !refusal.isEmpty()) {
        CliPrompts::printMessage(QStringLiteral("The output file \"%1\" is not replaced: %2.")
                                     .arg(basFuncs::ShortenFilePath(output), refusal));
        return false;
    }
    if (!replaceWithoutAsking && QFileInfo::exists(output) && basSettings::GetAutoReplace() == 0) {
        CliPrompts::printMessage(
            QStringLiteral("The file \"") + basFuncs::ShortenFilePath(output) +
            QStringLiteral("\" exists. ") +
            QStringLiteral("Would you like to replace it with a new output file?"));
        CliPrompts::printDetail(QStringLiteral("(Not replaced: give --yes to replace it.)"));
        return false;
    }
    return true;
}

bool validateExtraFile(const QString& path, bool replaceWithoutAsking)
{
    if (!basFuncs::CanWriteFile(path)) {
        CliPrompts::printMessage(QStringLiteral("The file \"%1\" cannot be written.")
                                     .arg(basFuncs::ShortenFilePath(path)));
        CliPrompts::printDetail(QStringLiteral("Cause: ") + outputRefusalCause(path));
        return false;
    }
    if (!replaceWithoutAsking && QFileInfo::exists(path) && basSettings::GetAutoReplace() == 0) {
        CliPrompts::printMessage(
            QStringLiteral("The file \"") + basFuncs::ShortenFilePath(path) +
            QStringLiteral("\" exists. ") +
            QStringLiteral("Would you like to replace it with a new output file?"));
        CliPrompts::printDetail(QStringLiteral("(Not replaced: give --yes to replace it.)"));
        return false;
    }
    return true;
}

} // namespace pelgro::cli
