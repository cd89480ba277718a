/*
 * Remembers which file a path named at construction and compares later paths with it, by device
 * and inode on Unix and through std::filesystem elsewhere. A null id_ means nothing was found, and
 * then every comparison is false.
 */
#include "FileIdentity.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace pelgro {

#ifdef Q_OS_UNIX

// A file is its device and its inode: one stat a path, however many there are.
struct FileIdentity::Id {
    // Inode numbers are unique only within one device, so both must match.
    dev_t device;
    ino_t inode;
};

namespace {

bool statOf(const QString& path, struct stat* info)
{
    // stat follows symbolic links, so a link and its target give the same pair.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), info) == 0;
}

} // namespace

FileIdentity::FileIdentity(const QString& path)
{
    struct stat info {};
    if (statOf(path, &info))
        id_ = std::make_unique<Id>(Id{info.st_dev, info.st_ino});
}

bool FileIdentity::isSameFileAs(const QString& path) const
{
    struct stat info {};
    return id_ && statOf(path, &info) && info.st_dev == id_->device && info.st_ino == id_->inode;
}

#else

struct FileIdentity::Id {
    // Only the path is kept here, so both sides are resolved at each comparison.
    std::filesystem::path path;
};

FileIdentity::FileIdentity(const QString& path)
{
    // With an error code, a failed lookup gives false instead of throwing.
    std::error_code ec;
    const std::filesystem::path file(path.toStdU16String());
    if (!path.isEmpty() && std::filesystem::exists(file, ec))
        id_ = std::make_unique<Id>(Id{file});
}

bool FileIdentity::isSameFileAs(const QString& path) const
{
    std::error_code ec;
    return id_ &&
           std::filesystem::equivalent(id_->path, std::filesystem::path(path.toStdU16String()), ec);
}

#endif

// Placed after Id is defined, which unique_ptr needs to delete it.
FileIdentity::~FileIdentity() = default;

bool FileIdentity::exists() const
{
    return id_ != nullptr;
}

} // namespace pelgro
