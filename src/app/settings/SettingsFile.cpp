#include "SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>
#include <utility>

#include "support/DiskSync.h"
#include "support/PathLookup.h"
#include "support/OwnedTemporary.h"
#include "support/RemoveOnSignal.h"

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

QString sentence(QString text)
{
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// Six letters or digits, as a temporary file's name ends.
QString randomCharacters()
{
    static const char kCharacters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QLatin1Char(kCharacters[QRandomGenerator::global()->bounded(62)]);
    return text;
}

// A temporary file beside the settings file, removed unless it took the file's place. Each
// step gives the cause of its failure, or nothing.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString& target)
    {
        // Named after this process, so that a later change can tell one left behind by a
        // process that was killed. The creation mode, as for any new file, leaves the user's
        // umask its say.
        const QString stem = target + QLatin1Char('.') + ownedTemporaryMark();
        removeStaleTemporaries(QFileInfo(target).absolutePath(),
                               QFileInfo(target).fileName() + QLatin1Char('.'));
        for (int attempt = 0; attempt < 100; ++attempt) {
            file_.setFileName(stem + randomCharacters());
            if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) ||
                !file_.exists())
                break;
        }
        if (file_.isOpen())
            removeOnSignal_.track(file_.fileName());
    }
    ~TemporaryFile()
    {
        file_.close();
        if (!placed_)
            QFile::remove(file_.fileName());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    QString open() const { return file_.isOpen() ? QString() : sentence(file_.errorString()); }
    // A write the disk takes only in part comes back short without a cause; the next one,
    // of the rest, brings it.
    QString write(const QByteArray& bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const qint64 count = file_.write(bytes.constData() + done, bytes.size() - done);
            if (count <= 0)
                return sentence(file_.errorString());
            done += count;
        }
        return QString();
    }
    QString keepPermissionsOf(const QString& target)
    {
        const int error = copyModeBits(target, file_.fileName());
        return error ? sentence(systemErrorText(error)) : QString();
    }
    // Onto the disk, then in the place of target in one step.
    QString replace(const QString& target)
    {
        if (const int error = syncToDisk(file_.handle()))
            return sentence(systemErrorText(error));
        file_.close();
        std::error_code ec;
        std::filesystem::rename(nativePath(file_.fileName()), nativePath(target), ec);
        if (ec)
            return sentence(QString::fromStdString(ec.message()));
        placed_ = true;
        removeOnSignal_.release();
        return QString();
    }

private:
    QFile file_;
    RemoveOnSignal removeOnSignal_;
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

std::optional<AppError> oversizeError(const QString& path)
{
    constexpr qint64 kLargest = 1024 * 1024;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= kLargest)
        return std::nullopt;
    return storeError(QStringLiteral("The settings file \"%1\" is damaged."), path,
                      QStringLiteral("It holds %1 bytes, more than a settings file ever does "
                                     "(at most 1 MB).")
                          .arg(info.size()));
}

std::optional<QByteArray> readSettingsFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (!info.isFile())
        throw unusableError(path, QStringLiteral("It is not a file."));
    if (std::optional<AppError> oversize = oversizeError(path))
        throw *oversize;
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
    const QString target = info.exists() ? info.canonicalFilePath() : path;
    TemporaryFile temporary(target);
    QString cause = temporary.open();
    if (cause.isEmpty())
        cause = temporary.write(bytes);
    if (cause.isEmpty())
        cause = temporary.keepPermissionsOf(target);
    if (cause.isEmpty())
        cause = temporary.replace(target);
    if (!cause.isEmpty())
        throw unusableError(path, cause);
}

} // namespace pelgro::basSettings
