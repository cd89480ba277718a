// Start-up and file services of basFuncs: the log folder, the write test and the file count.
#include "basFuncs.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/services/FileCount.h"
#include "app/services/basGlobals.h"
#include "support/AppError.h"
#include "support/PathLookup.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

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

// Whether this process may write the file, or make and remove entries in the folder, as the
// system itself would judge it: its effective ids, the mode bits, any access list and a
// read-only mount.
bool mayWrite(const QString& path, bool folder)
{
#ifdef Q_OS_UNIX
    const int mode = folder ? (W_OK | X_OK) : W_OK;
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
#else
    const QFileInfo info(path);
    return (folder ? info.isDir() : info.isFile()) && info.isWritable();
#endif
}

void (*writeCheckProbe)() = nullptr;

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
    // Writing through a dangling link would create its target somewhere else.
    if (before.isSymLink() && !before.exists())
        return false;
    const bool existed = before.exists();
    // Only a file is replaced. Opening a pipe would wait for a reader, and the save would put
    // its file in place of a device's name.
    if (existed && !before.isFile())
        return false;
    // A name the system refuses (too long, a file in place of a folder) fails here.
    const int lookup = pathLookupError(path);
    if (lookup != 0 && lookup != ENOENT)
        return false;
    if (writeCheckProbe)
        writeCheckProbe();
    // Nothing is created or removed at the path: another run may save its output there at
    // this very moment, and removing a test file would then remove that output. The save
    // writes a temporary beside the file it replaces (through a link, beside the link's file)
    // and renames it into place, so that folder must take new files.
    const QString file = existed ? before.canonicalFilePath() : before.absoluteFilePath();
    if (file.isEmpty() || !mayWrite(QFileInfo(file).absolutePath(), true))
        return false;
    return !existed || mayWrite(file, false);
}

void setWriteCheckProbe(void (*probe)())
{
    writeCheckProbe = probe;
}

int CountFiles(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        throw AppError::standard(ErrorNumber::PathNotFound, kSource);
    const qint64 count = CountFilesBelow(QFile::encodeName(folder));
    return static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max()));
}

} // namespace pelgro::basFuncs
