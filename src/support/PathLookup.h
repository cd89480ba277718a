#pragma once

#include <filesystem>

#include <QString>

namespace pelgro {

// The path as the file system names it: the bytes Qt encodes the name to on Unix (a name
// that is not UTF-8 stays the same file), UTF-16 on Windows.
std::filesystem::path nativePath(const QString& path);
// The other way round.
QString qtPath(const std::filesystem::path& path);

// 0 when path can be looked up (following links), otherwise the errno-style number that
// says why not: ENOENT, ENOTDIR, EACCES, ELOOP ... What was found goes to status when given.
int pathLookupError(const QString& path, std::filesystem::file_status* status = nullptr);

// Why the look-up of path failed with error, for a message (no full stop): for ENOTDIR the
// part of the path that is not a folder, for ENAMETOOLONG the name that is too long or else
// the whole path, otherwise the system's own text.
QString pathLookupCause(const QString& path, int error);

} // namespace pelgro
