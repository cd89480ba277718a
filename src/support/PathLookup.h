#pragma once

#include <filesystem>

#include <QString>

namespace pelgro {

// The path as the file system names it: the bytes Qt encodes the name to on Unix (a name
// that is not UTF-8 stays the same file), UTF-16 on Windows.
std::filesystem::path nativePath(const QString& path);
// The other way round.
QString qtPath(const std::filesystem::path& path);
// True when the program's spelling of path names it again: not so for a name that is not
// UTF-8 on Unix, which read as text would name another file, or none.
bool keepsItsName(const std::filesystem::path& path);

// The system's own text for an errno-style number, for a message (no full stop).
QString systemErrorText(int error);

// 0 when path can be looked up (following links), otherwise the errno-style number that
// says why not: ENOENT, ENOTDIR, EACCES, ELOOP ... What was found goes to status when given.
int pathLookupError(const QString& path, std::filesystem::file_status* status = nullptr);

// Why the look-up of path failed with error, for a message (no full stop): for ENOTDIR the
// part of the path that is not a folder, for ENAMETOOLONG the name that is too long or else
// the whole path, otherwise the system's own text.
QString pathLookupCause(const QString& path, int error);

// Gives to the file the mode bits of from, as they stand, not QFile::permissions, which adds
// what this process may do (for an administrator, writing a read-only file). 0 when done or
// when from cannot be looked up (nothing to copy), otherwise the errno-style number.
int copyModeBits(const QString& from, const QString& to);

} // namespace pelgro
