#pragma once

#include <QStringList>

#include "support/AppError.h"

namespace pelgro {

// Full paths of the immediate sub-folders (or files) of a folder, sorted by name ignoring
// case, ties broken case-sensitively, so that a run visits them in the same order every
// time whatever the file system's own order. Hidden entries (names starting with ".") are
// left out: the user never sees them in the chooser, and a half-written temporary file must
// not become an input. A symbolic link whose target cannot be looked up counts as both a
// file and a sub-folder; pipes, sockets and devices as neither. Error 76 when the folder does
// not exist or cannot be read (see folderListingError); error 52 for a name that is not
// valid UTF-8.
QStringList listSubFolders(const QString& folder);
QStringList listFiles(const QString& folder);
// How many sub-folders listSubFolders gives, whatever their names: for a count that decides
// nothing when they are not read.
qsizetype countSubFolders(const QString& folder);

// The error 76 for a folder that cannot be listed, from the errno of the failed look-up:
// "Cannot read the folder ...: permission denied." when access is denied, "Path not found"
// otherwise.
AppError folderListingError(const QString& folder, int error);

// The name sort used for both.
void sortNames(QStringList& names);

} // namespace pelgro
