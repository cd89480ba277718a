#include "clsStructure.h"

#include "app/DisplayPaths.h"
#include "app/FolderListing.h"
#include "app/MailSwitch.h"
#include "app/services/basFuncs.h"
#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "spreadsheet/SpreadsheetApp.h"
#include "spreadsheet/Workbook.h"
#include "structure/WorkbookHelpers.h"
#include "spreadsheet/xlsx/CellReference.h"
#include "support/AppError.h"
#include "support/OutsideText.h"
#include "support/clsArray.h"
#include "support/clsFileSys.h"
#include "ColumnLists.h"

namespace pelgro {

namespace {

const QString kOutputColumnsKey = QStringLiteral("Output Columns");
const QString kKeysColumnsKey = QStringLiteral("Keys Columns");
const QString kDataColumnKey = QStringLiteral("Data Column");
const QString kDefaultDataColumn = QStringLiteral("Delta OD");

QString readStructureSetting(const QString& key, const QString& defaultValue = QString())
{
    return basSettings::GetSetting(basSettings::kFileStructureSection, key, defaultValue);
}

void showOk(const QString& prompt, MsgIcon icon)
{
    basGeneral::ShowMessageBox(prompt, {QStringLiteral("OK")}, basGlobals::kAppTitle, icon,
                               MsgDefault::First, MsgSound::Beep);
}

// Error 457, as the keyed maps raise it, with a description that names the column.
[[noreturn]] void raiseRepeated(const QString& description)
{
    throw AppError(ErrorNumber::DuplicateKey, QStringLiteral("clsStructure"),
                   cutQuotedValues(description));
}

[[noreturn]] void raiseRepeatedInList(const char* list, const QString& name, bool ignoringCase)
{
    raiseRepeated(
        QStringLiteral("The saved %1 columns name the column \"%2\" more than once%3.")
            .arg(QLatin1String(list), name,
                 ignoringCase ? QStringLiteral(" (names are compared ignoring case)") : QString()));
}

} // namespace

clsStructure::clsStructure()
    : available_(KeyCompare::Text)
    , output_(KeyCompare::Text)
    , keys_(KeyCompare::Binary)
{
}

clsStructure::~clsStructure() = default;

void clsStructure::Constructor(const QString& folder, const QStringList& files, SpreadsheetApp* app)
{
    app_ = app;
    discrepancy_ = false;
    try {
        if (basSettings::IsFolderMode()) {
            samplePath_.clear();
            const QStringList subFolders = listSubFolders(folder);
            if (!subFolders.isEmpty()) {
                const QStringList sampleFiles = listFiles(subFolders.first());
                if (!sampleFiles.isEmpty())
                    samplePath_ = sampleFiles.first();
            }
            if (trimSpaces(samplePath_).isEmpty()) {
                showOk(QStringLiteral(
                           "No file could be used in order to determine structure of file. ") +
                           QStringLiteral("Please make sure you have files in all sub-folders of "
                                          "chosen processing folder."),
                       MsgIcon::Error);
                raiseCancelled();
            }
        } else {
            if (files.isEmpty())
                throw AppError::standard(ErrorNumber::SubscriptOutOfRange,
                                         QStringLiteral("clsStructure"));
            samplePath_ = files.first();
        }
        ReadSampleFile(samplePath_);
    } catch (const std::exception& e) {
        const AppError* appError = dynamic_cast<const AppError*>(&e);
        if (!appError || !appError->isCancelled()) {
            basFuncs::ReportError(e, QStringLiteral("clsStructure.Constructor"), QString(),
                                  {.log = true, .mail = mailOnError()});
            showOk(QStringLiteral("Problems occurred when opening a file to use as a sample for ") +
                       QStringLiteral("format settings. Please double click the folder or "
                                      "parent-folder you want ") +
                       QStringLiteral("to process, and make sure it has the files with a correct "
                                      "format in them."),
                   MsgIcon::Wrench);
            // The message names neither the file nor what was wrong with it; the log has both.
            basFuncs::ShowErrorCause(
                appError ? appError->description() : QString::fromUtf8(e.what()), true);
        }
        if (appCreatedHere_)
            basFuncs::CloseExcel(ownApp_);
        app_ = nullptr;
        raiseCancelled();
    }
}

void clsStructure::ReadSampleFile(const QString& path)
{
    if (!app_) {
        ownApp_ = std::make_unique<SpreadsheetApp>();
        app_ = ownApp_.get();
        appCreatedHere_ = true;
    }
    app_->setVisible(false);
    app_->setScreenUpdating(false);
    app_->setDisplayAlerts(false);
    Workbook* workbook = app_->open(path);
    ReadHeader(*workbook);
    app_->close(workbook);
    if (appCreatedHere_)
        basFuncs::CloseExcel(ownApp_);
    app_ = nullptr;
}

void clsStructure::RefreshAvailableCols(const Workbook& workbook)
{
    ReadAvailableColumns(workbook, false);
}

void clsStructure::ReadHeader(const Workbook& workbook)
{
    ReadAvailableColumns(workbook, true);
    output_.removeAll();
    keys_.removeAll();
    OutputColsArray();
    KeyColsArray();
    DataColumn();
}

void clsStructure::ReadAvailableColumns(const Workbook& workbook, bool sample)
{
    available_.removeAll();
    const std::int32_t headerRow = basFuncs::GetHeaderRow(workbook);
    if (headerRow < 1)
        RaiseNoHeaderRow(workbook, sample);
    available_.add(QStringLiteral("Filename"), -1);
    available_.add(QStringLiteral("Date"), -1);
    available_.add(QStringLiteral("day_num"), -1);
    const Worksheet& sheet = basFuncs::GetDataSheet(workbook);
    for (int column = 1; column <= Worksheet::kMaxColumns; ++column) {
        const Value& cell = sheet.cell(headerRow, column);
        const QString name = cell.toText();
        if (trimSpaces(name).isEmpty())
            break;
        QString folded = available_.fold(name);
        if (available_.existsFolded(folded))
            RaiseRepeatedHeader(workbook, headerRow, column, folded);
        available_.addFolded(name, std::move(folded), static_cast<std::int16_t>(column));
    }
}

// Reading row 0 would fail with a text about cell coordinates, which says nothing of the
// workbook.
void clsStructure::RaiseNoHeaderRow(const Workbook& workbook, bool sample)
{
    const Worksheet& sheet = basFuncs::GetDataSheet(workbook);
    const QString what = sample ? QStringLiteral("the sample") : QStringLiteral("the workbook");
    const QString file = displayFilePath(workbook.fullName());
    if (sheet.lastUsedRow() == 1 && sheet.lastUsedColumn() <= 1 && sheet.cell(1, 1).isEmpty())
        throw AppError(ErrorNumber::WorkbookError, QStringLiteral("clsStructure"),
                       QStringLiteral("The \"%1\" sheet of %2 %3 is empty: it has no header row.")
                           .arg(sheet.name(), what, file));
    throw AppError(ErrorNumber::WorkbookError, QStringLiteral("clsStructure"),
                   QStringLiteral("The \"%1\" sheet of %2 %3 has no header row: no cell of "
                                  "column A above the data holds text, such as a column name.")
                       .arg(sheet.name(), what, file));
}

// The map would refuse the name with its generic text, which names neither the column nor
// the workbook; the sample's is not named anywhere else.
void clsStructure::RaiseRepeatedHeader(const Workbook& workbook, std::int32_t headerRow, int column,
                                       const QString& folded) const
{
    const Worksheet& sheet = basFuncs::GetDataSheet(workbook);
    const QString name = sheet.cell(headerRow, column).toText();
    const QString where = QStringLiteral("the header row of the \"%1\" sheet in %2")
                              .arg(sheet.name(), displayFilePath(workbook.fullName()));
    for (const auto& [earlier, position] : available_.entries()) {
        if (available_.fold(earlier) != folded)
            continue;
        if (position < 0)
            raiseRepeated(
                QStringLiteral("The column \"%1\" (cell %2 of %3) has the name of the "
                               "derived column \"%4\", which the program fills in "
                               "itself (names are compared ignoring case).")
                    .arg(name, xlsx::cellReferenceText(headerRow, column), where, earlier));
        raiseRepeated(QStringLiteral("The column \"%1\" appears more than once in %2, in cells "
                                     "%3 and %4 (names are compared ignoring case).")
                          .arg(name, where, xlsx::cellReferenceText(headerRow, position),
                               xlsx::cellReferenceText(headerRow, column)));
    }
    throw AppError::standard(ErrorNumber::DuplicateKey, QStringLiteral("clsStructure"));
}

std::int16_t clsStructure::OutputColPosition(const QString& name) const
{
    return output_.item(name);
}

std::int16_t clsStructure::AvailableColPosition(const QString& name) const
{
    return available_.item(name);
}

Value clsStructure::KeyColPosition(const QString& name) const
{
    const std::int16_t* position = keys_.find(name);
    return position ? Value(static_cast<int>(*position)) : Value();
}

QStringList clsStructure::AvailableColsArray() const
{
    return toStringList(available_.keys());
}

QStringList clsStructure::OutputColsArray()
{
    if (output_.isEmpty()) {
        clsArray list;
        for (const QString& name : splitColumnList(readStructureSetting(kOutputColumnsKey)))
            list.Add(Value(name));
        list.Remove(Value(DataColumn()));
        const Value items = list.Items();
        for (int i = 0; i < list.Count(); ++i) {
            const QString name = items.items()[static_cast<size_t>(i)].toText();
            if (!available_.exists(name)) {
                discrepancy_ = true;
                continue;
            }
            if (output_.exists(name))
                raiseRepeatedInList("output", name, true);
            output_.add(name, static_cast<std::int16_t>(i + 1));
        }
    }
    return toStringList(output_.keys());
}

void clsStructure::SetOutputColsArray(const Value& names)
{
    basSettings::SaveSetting(basSettings::kFileStructureSection, kOutputColumnsKey,
                             joinColumnList(names));
    output_.removeAll();
}

QString clsStructure::DataColumn()
{
    const QString name = readStructureSetting(kDataColumnKey, kDefaultDataColumn);
    if (!available_.exists(name))
        discrepancy_ = true;
    return name;
}

void clsStructure::SetDataColumn(const QString& name)
{
    basSettings::SaveSetting(basSettings::kFileStructureSection, kDataColumnKey, name);
}

QStringList clsStructure::KeyColsArray()
{
    if (keys_.isEmpty()) {
        for (const QString& name : splitColumnList(readStructureSetting(kKeysColumnsKey))) {
            if (!available_.exists(name)) {
                discrepancy_ = true;
                continue;
            }
            if (keys_.exists(name))
                raiseRepeatedInList("key", name, false);
            keys_.add(name, available_.item(name));
        }
    }
    return toStringList(keys_.keys());
}

void clsStructure::SetKeyColsArray(const Value& names)
{
    basSettings::SaveSetting(basSettings::kFileStructureSection, kKeysColumnsKey,
                             joinColumnList(names));
    keys_.removeAll();
}

QString clsStructure::SampleFileUsed(bool shortForm) const
{
    if (!shortForm)
        return samplePath_;
    const clsFileSys& fs = basGlobals::GetFileSys();
    return basFuncs::ShortenFolderPath(fs.GetFilePath(samplePath_, true), true) +
           fs.GetFileTitle(samplePath_, false);
}

} // namespace pelgro
