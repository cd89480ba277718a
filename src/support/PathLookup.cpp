#include "PathLookup.h"

#include <cerrno>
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

int pathLookupError(const QString& path, std::filesystem::file_status* status)
{
    if (path.isEmpty())
        return ENOENT;
    std::error_code ec;
    const std::filesystem::file_status found = std::filesystem::status(nativePath(path), ec);
    if (status)
        *status = found;
    return ec ? ec.default_error_condition().value() : 0;
}

} // namespace pelgro
