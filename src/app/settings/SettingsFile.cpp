#include "SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelgro::basSettings {

namespace {

const QString kSource = QStringLiteral("basSettings");

// The fixed text, then the cause when one is known.
AppError storeError(const QString& problem, const QString& path, const QString& cause)
{
    QString description = problem.arg(path);
    if (!cause.isEmpty())
        description += QLatin1Char(' ') + cause;
    return AppError(ErrorNumber::PathFileAccess, kSource, description);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code)) + QLatin1Char('.');
}

// A temporary file beside the settings file, removed unless it took the file's place.
class TemporaryFile {
public:
    explicit TemporaryFile(const QByteArray& target)
    {
        // The creation mode, as for any new file, leaves the user's umask its say.
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            name_ = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            fd_ = ::open(name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!placed_)
            ::unlink(name_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Each step sets errno when it fails.
    bool isOpen() const { return fd_ >= 0; }
    bool write(const QByteArray& bytes) const
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t count = ::write(fd_, bytes.constData() + done,
                                          static_cast<std::size_t>(bytes.size() - done));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            done += count;
        }
        return true;
    }
    bool keepModeOf(const QByteArray& target) const
    {
        struct stat old {};
        return ::stat(target.constData(), &old) != 0 || ::fchmod(fd_, old.st_mode & 07777) == 0;
    }
    // Onto the disk, then in the place of target in one step.
    bool replace(const QByteArray& target)
    {
        const int fd = std::exchange(fd_, -1);
        if (::fsync(fd) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        placed_ = ::close(fd) == 0 && ::rename(name_.constData(), target.constData()) == 0;
        return placed_;
    }

private:
    QByteArray name_;
    int fd_ = -1;
    bool placed_ = false;
};

} // namespace

AppError unusableError(const QString& path, const QString& cause)
{
    return storeError(QStringLiteral("The settings file \"%1\" cannot be read or written."), path,
                      cause);
}

AppError damagedError(const QString& path, int line)
{
    return storeError(QStringLiteral("The settings file \"%1\" is damaged."), path,
                      QStringLiteral("Line %1 is not in the form of a settings file.").arg(line));
}

std::optional<QByteArray> readSettingsFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (!info.isFile())
        throw unusableError(path, QStringLiteral("It is not a file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unusableError(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw unusableError(path, file.errorString());
    return bytes;
}

// Not QSaveFile: it renames a cut-short file into place when the disk fills up while it
// flushes its buffer.
void replaceSettingsFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable())
        throw unusableError(path, QStringLiteral("It is read-only."));
    // A link to the settings file stays a link; the file it names is replaced.
    const QByteArray target = QFile::encodeName(info.exists() ? info.canonicalFilePath() : path);
    TemporaryFile temporary(target);
    if (!temporary.isOpen() || !temporary.write(bytes) || !temporary.keepModeOf(target) ||
        !temporary.replace(target))
        throw unusableError(path, systemError(errno));
}

} // namespace pelgro::basSettings
