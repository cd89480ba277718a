#include "FileCount.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace pelgro {

namespace {

// Opens a folder for listing; null when it cannot be read or does not lie on device. Only
// the starting folder may be reached through a link (followLink).
DIR* OpenOnDevice(const std::string& path, dev_t device, bool followLink)
{
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_dev != device) {
        ::close(fd);
        return nullptr;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
}

bool IsFolder(int dirFd, const char* name, bool followLink)
{
    struct stat status {};
    if (::fstatat(dirFd, name, &status, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISDIR(status.st_mode);
}

} // namespace

qint64 CountFilesBelow(const QByteArray& folder)
{
    struct stat top {};
    if (::stat(folder.constData(), &top) != 0 || !S_ISDIR(top.st_mode))
        return 0;
    qint64 count = 0;
    // Depth first with a list of paths rather than recursion, so that a deep tree cannot
    // exhaust the stack, and with one folder open at a time, so that it cannot exhaust the
    // descriptors either.
    std::vector<std::string> pending{folder.toStdString()};
    bool first = true;
    while (!pending.empty()) {
        std::string path = std::move(pending.back());
        pending.pop_back();
        DIR* dir = OpenOnDevice(path, top.st_dev, first);
        first = false;
        if (!dir)
            continue;
        if (path.back() != '/')
            path += '/';
        const int fd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            bool folderEntry = false;
            switch (entry->d_type) {
            case DT_DIR:
                folderEntry = true;
                break;
            case DT_LNK:
                // A link to a folder is not walked into, and not a file either.
                if (IsFolder(fd, name, true))
                    continue;
                break;
            case DT_UNKNOWN:
                folderEntry = IsFolder(fd, name, false);
                if (!folderEntry && IsFolder(fd, name, true))
                    continue;
                break;
            default:
                break;
            }
            if (folderEntry)
                pending.push_back(path + name);
            else
                ++count;
        }
        ::closedir(dir);
    }
    return count;
}

} // namespace pelgro
