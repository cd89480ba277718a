#include "FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFileInfo>

#include "support/PathLookup.h"

namespace pelgro {

namespace {

namespace fs = std::filesystem;

// 0 when the folder can be listed, otherwise the errno that tells why not.
int listingProblem(const QString& folder)
{
    fs::file_status status;
    if (const int error = pathLookupError(folder, &status))
        return error;
    if (!fs::is_directory(status))
        return ENOTDIR;
    return QFileInfo(folder).isReadable() ? 0 : EACCES;
}

bool isHidden(const fs::directory_entry& entry)
{
#ifdef Q_OS_WIN
    return QFileInfo(qtPath(entry.path())).isHidden();
#else
    const fs::path name = entry.path().filename();
    return !name.empty() && name.native().front() == '.';
#endif
}

// What an entry leads to. A link whose target cannot be looked up (gone with a share that
// is not mounted, in a folder that may not be entered, or a loop) may have led to either a
// file or a folder, so it is kept as both: the run then reports it by name instead of
// leaving its replicate, or a whole sub-folder, out unseen.
struct EntryKind {
    bool file = false;
    bool folder = false;
};

EntryKind kindOf(const fs::directory_entry& entry)
{
    std::error_code error;
    const fs::file_status target = entry.status(error);
    if (error)
        return {true, true};
    return {fs::is_regular_file(target), fs::is_directory(target)};
}

// The name as the rest of the program spells it. A name that does not come back to the same
// bytes (not UTF-8 on Unix) would be opened as another file, or as none, so it stops the run.
QString checkedName(const QString& folder, const fs::path& name)
{
    const QString spelled = qtPath(name);
    if (!keepsItsName(name))
        throw AppError(ErrorNumber::BadFileName, QStringLiteral("FolderListing"),
                       QStringLiteral("The name of \"%1\" is not valid UTF-8, so it cannot be "
                                      "opened. Please rename it.")
                           .arg(QDir(folder).filePath(spelled)));
    return spelled;
}

// Calls visit with the name of every entry of the wanted kind that is not hidden.
template <typename Visit>
void forEachEntry(const QString& folder, bool EntryKind::*wanted, const Visit& visit)
{
    if (const int problem = listingProblem(folder))
        throw folderListingError(folder, problem);
    std::error_code error;
    for (fs::directory_iterator entry(nativePath(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        if (!isHidden(*entry) && kindOf(*entry).*wanted)
            visit(entry->path().filename());
    }
    if (error)
        throw folderListingError(folder, error.default_error_condition().value());
}

QStringList list(const QString& folder, bool EntryKind::*wanted)
{
    QStringList names;
    forEachEntry(folder, wanted,
                 [&](const fs::path& name) { names.append(checkedName(folder, name)); });
    sortNames(names);
    const QString prefix = folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
    for (QString& name : names)
        name.prepend(prefix);
    return names;
}

} // namespace

AppError folderListingError(const QString& folder, int error)
{
    const bool denied = error == EACCES || error == EPERM;
    const QString text = denied
                             ? QStringLiteral("Cannot read the folder \"%1\": permission denied.")
                             : QStringLiteral("Path not found: \"%1\"");
    return AppError(ErrorNumber::PathNotFound, QStringLiteral("FolderListing"), text.arg(folder));
}

void sortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
}

QStringList listSubFolders(const QString& folder)
{
    return list(folder, &EntryKind::folder);
}

qsizetype countSubFolders(const QString& folder)
{
    qsizetype count = 0;
    forEachEntry(folder, &EntryKind::folder, [&count](const fs::path&) { ++count; });
    return count;
}

QStringList listFiles(const QString& folder)
{
    return list(folder, &EntryKind::file);
}

} // namespace pelgro
