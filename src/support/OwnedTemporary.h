#pragma once

#include <QString>

namespace pelgro {

// Temporary files whose names tell who made them: the name of the file they stand in for,
// then "pelgro-<host>-<pid>-" and six random letters or digits. A process killed while it
// saves (SIGKILL, a power cut) leaves its temporary behind, which no signal handler removes;
// the next save beside it can tell that its maker no longer runs, and removes it.

// "pelgro-<host>-<pid>-" for this process: the host name's first part (letters, digits and
// "-", at most 24 characters), so that a folder shared by several computers keeps the
// temporaries of processes that run elsewhere.
QString ownedTemporaryMark();

// Removes from folder the regular files of this user whose names start with prefix and end
// in a mark of this host whose process no longer runs, followed by the six characters.
// Another host's, a live process's, and anything that only looks similar are kept. Never
// fails; a file that cannot be removed stays.
void removeStaleTemporaries(const QString& folder, const QString& prefix);

} // namespace pelgro
