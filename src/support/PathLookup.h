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

} // namespace pelgro
