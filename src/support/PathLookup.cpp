/*
 * Converts between Qt strings and native paths, and turns a failed look-up first into an
 * errno-style number and then into words. pathLookupCause expects the number pathLookupError gave
 * for the same path; for ENOTDIR it queries the file system again to find the part to blame.
 */
#include "PathLookup.h"

#include <cerrno>
#include <cstddef>
#include <optional>
#include <system_error>

#include <QFile>

namespace pelgro {

std::filesystem::path nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString qtPath(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

bool keepsItsName(const std::filesystem::path& path)
{
    // Compares path text only, without touching the file system. On Unix a stray byte such as 0xFF
    // decodes to the replacement character, which encodes to other bytes, so the two differ.
    return nativePath(qtPath(path)) == path;
}

QString systemErrorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

int copyModeBits(const QString& from, const QString& to)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(nativePath(from), ec);
    if (ec || !std::filesystem::exists(status))
        return 0;
    // perms::all is 0777, so a source mode of 04755 gives 0755: set-user-ID, set-group-ID and
    // sticky bits are not passed on.
    std::filesystem::permissions(nativePath(to), status.permissions() & std::filesystem::perms::all,
                                 ec);
    return ec ? ec.default_error_condition().value() : 0;
}

namespace {

// The part of path nearest to it that exists but is not a folder: what makes a look-up fail
// with ENOTDIR.
std::optional<std::filesystem::path> fileInTheWay(const std::filesystem::path& path)
{
    // For /a/file/x/y, the look-up of /a/file/x fails and is skipped, then /a/file is found and
    // returned. Finding a folder first means nothing is in the way.
    for (std::filesystem::path part = path.parent_path(); !part.empty();
         part = part.parent_path()) {
        std::error_code ec;
        const std::filesystem::file_status found = std::filesystem::status(part, ec);
        if (!ec)
            return std::filesystem::is_directory(found) ? std::nullopt : std::optional(part);
        // A root is its own parent, so without this the loop would not end when even the root
        // cannot be examined.
        if (part == part.parent_path())
            break;
    }
    return std::nullopt;
}

// A name longer than the file systems' usual limit of 255 bytes; otherwise the whole path is
// what is too long.
std::optional<std::filesystem::path> tooLongName(const std::filesystem::path& path)
{
    constexpr std::size_t kLongestName = 255;
    for (const std::filesystem::path& name : path) {
        if (name.native().size() > kLongestName)
            return name;
    }
    return std::nullopt;
}

} // namespace

int pathLookupError(const QString& path, std::filesystem::file_status* status)
{
    if (path.isEmpty())
        return ENOENT;
    std::error_code ec;
    const std::filesystem::file_status found = std::filesystem::status(nativePath(path), ec);
    if (status)
        *status = found;
    // The generic condition makes the number comparable with ENOTDIR and the like where the
    // system's own codes differ.
    return ec ? ec.default_error_condition().value() : 0;
}

QString pathLookupCause(const QString& path, int error)
{
    const std::filesystem::path native = nativePath(path);
    if (error == ENOTDIR) {
        if (const auto file = fileInTheWay(native))
            return QStringLiteral("\"%1\" is not a folder").arg(qtPath(*file));
    } else if (error == ENAMETOOLONG) {
        if (const auto name = tooLongName(native))
            return QStringLiteral("the name \"%1\" is longer than the file system allows")
                .arg(qtPath(*name));
        return QStringLiteral("the path is longer than the system allows");
    }
    return systemErrorText(error);
}

} // namespace pelgro
