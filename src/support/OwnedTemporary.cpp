/*
 * Names temporary files after the host and process that made them, and clears away those whose
 * process has ended. ownedTemporaryMark and removeStaleTemporaries both use hostTag, so the mark
 * written and the mark looked for agree. A file has to pass the name pattern, the host, the
 * process and the ownership checks, in that order, before it is removed.
 */
#include "OwnedTemporary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pelgro {

namespace {

const QString kMarkStart = QStringLiteral("pelgro-");
constexpr qsizetype kLongestHost = 24;

QString hostTag()
{
    const QString host = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0);
    QString tag;
    for (const QChar c : host) {
        if (tag.size() == kLongestHost)
            break;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            tag += c;
    }
    // The pattern below needs at least one character of host, so an empty tag would make marks it
    // cannot match.
    return tag.isEmpty() ? QStringLiteral("host") : tag;
}

#ifdef Q_OS_UNIX
// Only a process that is surely gone: one that runs, even under another user (EPERM), stays.
bool processIsGone(qint64 pid)
{
    // kill takes 0 and negative numbers as process groups, and a number too large for pid_t would
    // be cut to some other process's.
    if (pid <= 0 || pid != static_cast<pid_t>(pid))
        return false;
    // Signal 0 sends nothing and just reports whether the process can be reached.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool isOwnRegularFile(const QString& path)
{
    // lstat looks at a symbolic link itself, so a link fails the regular-file test whatever it
    // points to.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}
#endif

} // namespace

QString ownedTemporaryMark()
{
    return kMarkStart + hostTag() + QLatin1Char('-') +
           QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
}

void removeStaleTemporaries(const QString& folder, const QString& prefix)
{
#ifdef Q_OS_UNIX
    // The host may itself hold "-": "pelgro-my-host-4321-aB3xY9" gives "my-host" and "4321".
    static const QRegularExpression kMarked(
        QStringLiteral("pelgro-([A-Za-z0-9-]{1,24})-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const QString host = hostTag();
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // The listing treats prefix as a wildcard pattern and ignores case by default; this test
        // is exact.
        if (!name.startsWith(prefix))
            continue;
        const QRegularExpressionMatch match = kMarked.match(name, prefix.size());
        // The mark follows the prefix, or the "." after the name of the file stood in for.
        if (!match.hasMatch() || (match.capturedStart() != prefix.size() &&
                                  name.at(match.capturedStart() - 1) != QLatin1Char('.')))
            continue;
        if (match.captured(1) != host || !processIsGone(match.captured(2).toLongLong()))
            continue;
        const QString path = dir.filePath(name);
        if (isOwnRegularFile(path))
            QFile::remove(path);
    }
#else
    (void)folder;
    (void)prefix;
#endif
}

} // namespace pelgro
