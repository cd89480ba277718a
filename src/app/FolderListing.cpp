#include "FolderListing.h"

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFileInfo>

#include "support/PathLookup.h"

namespace pelgro {

namespace {

using Keep = bool (*)(const QFileInfo& entry);

// 0 when the folder can be listed, otherwise the errno that tells why not.
int listingProblem(const QString& folder)
{
    std::filesystem::file_status status;
    if (const int error = pathLookupError(folder, &status))
        return error;
    if (!std::filesystem::is_directory(status))
        return ENOTDIR;
    return QFileInfo(folder).isReadable() ? 0 : EACCES;
}

QStringList list(const QString& folder, QDir::Filters filters, Keep keep)
{
    if (const int problem = listingProblem(folder))
        throw folderListingError(folder, problem);
    QStringList names;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (keep(entry))
            names.append(entry.fileName());
    }
    sortNames(names);
    const QString prefix = folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
    for (QString& name : names)
        name.prepend(prefix);
    return names;
}

// The folder filter also passes links to pipes, sockets and devices.
bool isFolder(const QFileInfo& entry)
{
    return entry.isDir();
}

// A link whose target is gone (a workbook on a share that is not mounted) counts as a file,
// so that the run reports it by name instead of leaving its replicate out unseen. The
// system entries it has to be picked from also hold pipes, sockets and devices.
bool isFileOrBrokenLink(const QFileInfo& entry)
{
    return entry.isFile() || (entry.isSymLink() && !entry.exists());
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
    return list(folder, QDir::Dirs, isFolder);
}

QStringList listFiles(const QString& folder)
{
    return list(folder, QDir::Files | QDir::System, isFileOrBrokenLink);
}

} // namespace pelgro
