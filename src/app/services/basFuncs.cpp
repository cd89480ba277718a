// Start-up and file services of basFuncs: the log folder, the write test and the file count.
#include "basFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/services/basGlobals.h"
#include "support/AppError.h"

namespace pelgro::basFuncs {

namespace {

const QString kSource = QStringLiteral("basFuncs");
const QString kLogFileName = QStringLiteral("PELGRO.LOG");

QString joinFolder(const QStringList& parts)
{
    const QString sep = QString(QDir::separator());
    return parts.join(sep) + sep;
}

// A log folder is usable when it exists (or can be made) and the log file can be appended to.
bool usableLogFolder(const QString& folder, bool createParents)
{
    if (!QFileInfo(folder).isDir()) {
        QDir dir;
        if (!(createParents ? dir.mkpath(folder) : dir.mkdir(folder)))
            return false;
    }
    try {
        return CanWriteFile(folder + kLogFileName);
    } catch (const AppError&) {
        return false;
    }
}

} // namespace

QString GetAppErrFolder()
{
    // Beside an installed program (in /usr) lies the system's folder, which even a root
    // user must not fill with an AppErr folder.
    return GetAppErrFolderFor(basGlobals::ProgramFolder(), !basGlobals::IsInstalled());
}

QString GetAppErrFolderFor(const QString& programFolder, bool besideFirst)
{
    // The ".." stays unresolved on purpose: the log folder is named beside the program
    // folder, in the form that appears in messages.
    const QString beside =
        joinFolder({programFolder, QStringLiteral(".."), QStringLiteral("AppErr")});
    if (besideFirst && usableLogFolder(beside, false))
        return beside;
    // An installed program lives where users cannot write; their own data folder can.
    const QString dataHome = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString perUser = joinFolder({dataHome, basGlobals::kAppTitle, QStringLiteral("AppErr")});
    if (!dataHome.isEmpty() && usableLogFolder(perUser, true))
        return perUser;
    throw AppError(
        ErrorNumber::PathNotFound, kSource,
        QStringLiteral("Path not found: neither \"%1\" nor \"%2\" can hold the error log")
            .arg(beside, perUser));
}

bool CanWriteFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo before(path);
    // Appending through a dangling link would create its target, which removing the link
    // afterwards would leave behind.
    if (before.isSymLink() && !before.exists())
        return false;
    const bool existed = before.exists();
    // Only a file is replaced. Opening a pipe would wait for a reader, and the save would put
    // its file in place of a device's name.
    if (existed && !before.isFile())
        return false;
    // The output is saved through a temporary file beside it: an existing file in a folder
    // that takes no new files cannot be replaced either.
    if (existed && !QFileInfo(before.absolutePath()).isWritable())
        return false;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.close();
        if (existed || file.remove())
            return true;
    }
    if (!existed && QFileInfo(path).isFile() && !QFile::remove(path))
        throw AppError(ErrorNumber::PathFileAccess, kSource,
                       QStringLiteral("The test file \"%1\" cannot be removed").arg(path));
    return false;
}

int CountFiles(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        throw AppError::standard(ErrorNumber::PathNotFound, kSource);
    const QDir dir(folder);
    constexpr QDir::Filters kEveryEntry = QDir::Hidden | QDir::System;
    int count = 0;
    // Linked folders are not followed, so that a link back up the tree cannot loop.
    // Not System here: with it, pipes, sockets and devices are listed among the folders.
    for (const QFileInfo& sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden))
        count += CountFiles(sub.filePath());
    return count + static_cast<int>(dir.entryList(QDir::Files | kEveryEntry).size());
}

} // namespace pelgro::basFuncs
