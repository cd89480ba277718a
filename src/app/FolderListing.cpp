#include "FolderListing.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace pelgro {

namespace {

// 0 when the folder can be listed, otherwise the errno that tells why not.
int listingProblem(const QString& folder)
{
    if (folder.isEmpty())
        return ENOENT;
    const QByteArray name = QFile::encodeName(folder);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    return ::access(name.constData(), R_OK) == 0 ? 0 : errno;
}

QStringList list(const QString& folder, QDir::Filters filters)
{
    if (const int problem = listingProblem(folder))
        throw folderListingError(folder, problem);
    QStringList names = QDir(folder).entryList(filters | QDir::NoDotAndDotDot, QDir::NoSort);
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
    return list(folder, QDir::Dirs);
}

QStringList listFiles(const QString& folder)
{
    return list(folder, QDir::Files);
}

} // namespace pelgro
