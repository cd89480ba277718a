#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QSysInfo>
#include <QString>

namespace pelgro::testing {

// The id of a process that has ended and been waited for: no process runs under it (until
// the system hands it out again, which takes a full turn of its ids).
inline pid_t endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// How a temporary of the process pid on host (this one's by default) is marked in its name,
// before its six random characters.
inline QString temporaryMark(qint64 pid, const QString& host = QString())
{
    const QString name =
        host.isEmpty() ? QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0) : host;
    return QStringLiteral("pelgro-%1-%2-").arg(name).arg(pid);
}

} // namespace pelgro::testing
