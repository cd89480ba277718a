#pragma once

#include <QString>

namespace pelgro {

// Removes a file should the process be ended by SIGINT, SIGTERM or SIGHUP while this object
// tracks it: for a temporary file, whose own clean-up never runs when a signal ends the
// process. The path is kept as the file system's bytes in one of a few fixed slots, which the
// signal handler reads without allocating. Where every slot is taken, or the path is longer
// than a slot holds, the file is simply not tracked.
class RemoveOnSignal {
public:
    RemoveOnSignal() = default;
    ~RemoveOnSignal() { release(); }
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

    // Tracks path (in place of any file tracked before).
    void track(const QString& path);
    // Stops tracking; the file stays.
    void release();

private:
    int slot_ = -1;
};

// Installs the handler that removes the tracked files and then ends the process as the signal
// would have, for SIGINT, SIGTERM and SIGHUP; a signal the process was started to ignore
// stays ignored. Called once by each program's main. Does nothing outside Unix.
void installRemoveOnSignal();

} // namespace pelgro
