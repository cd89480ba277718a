#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace pelgro {

// The number of files in a folder and in all its sub-folders at any depth: every entry that
// is not a folder (hidden files, pipes, sockets, devices and dangling links included; a link
// to a folder is neither counted nor followed). The count is a progress figure, so it never
// fails: a sub-folder that cannot be read, or that vanishes while it is counted, adds
// nothing, and the walk stays on the folder's own file system (a mount below it, such as
// /proc or /sys below "/", is left out). folder is in the file system's encoding; 0 when it
// cannot be read itself.
qint64 CountFilesBelow(const QByteArray& folder);

} // namespace pelgro
