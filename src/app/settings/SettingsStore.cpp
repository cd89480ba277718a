// The raw store behind basSettings: one INI file per user, read whole for every call and
// replaced whole for every change, or the process's private copy of it.
#include "basSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <functional>
#include <mutex>
#include <optional>

#include "IniDocument.h"
#include "SettingsFile.h"
#include "app/services/basGlobals.h"
#include "support/AppError.h"
#include "support/RemoveOnSignal.h"

namespace pelgro::basSettings {

namespace {

const QString kSource = QStringLiteral("basSettings");

// How long a change waits for another program (another PELGRO, or anything using QSettings
// on the file) to finish its own.
constexpr int kLockWaitMs = 5000;

IniDocument parsed(const QByteArray& bytes, const QString& path)
{
    int line = 0;
    std::optional<IniDocument> document = IniDocument::parse(bytes, &line);
    if (!document)
        throw damagedError(path, line);
    return std::move(*document);
}

IniDocument readFile(const QString& path)
{
    return parsed(readSettingsFile(path).value_or(QByteArray()), path);
}

// Reads, changes and writes the file under the lock file QSettings uses too, so that
// changes made at the same time by two programs do not undo each other. A lock file that
// cannot be made at all (a full disk, a read-only folder) is no reason to give up: the
// write then fails with its own, truer cause, or succeeds without that guard.
void changeFile(const std::function<void(IniDocument&)>& change)
{
    const QString path = SettingsFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw unusableError(path, QStringLiteral("Its folder cannot be created."));
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError)
        throw unusableError(path, QStringLiteral("Another program keeps its lock file \"%1\".")
                                      .arg(QDir::toNativeSeparators(lock.fileName())));
    // Released before the lock is: a process ended by a signal leaves no lock behind that
    // the next one would have to judge stale.
    RemoveOnSignal lockRemoval;
    if (lock.isLocked())
        lockRemoval.track(lock.fileName());
    IniDocument document = readFile(path);
    change(document);
    replaceSettingsFile(path, document.toBytes());
}

} // namespace

// The file's document when the copy was taken, or the error of the damaged file.
struct PrivateCopy::Values {
    std::optional<IniDocument> document;
    std::optional<AppError> damage;
};

namespace {

// Serialises the calls of this process: read-ahead workers look settings up while the
// engine's thread may change them.
std::mutex storeMutex;
PrivateCopy::Values* activeCopy = nullptr;

// The copy in use, with storeMutex held, or nullptr for the file; a damaged copy raises.
class StoreAccess {
public:
    StoreAccess()
        : lock_(storeMutex)
    {
        if (activeCopy && activeCopy->damage)
            throw *activeCopy->damage;
    }
    IniDocument* copy() const { return activeCopy ? &*activeCopy->document : nullptr; }

private:
    std::lock_guard<std::mutex> lock_;
};

} // namespace

PrivateCopy::PrivateCopy() = default;

PrivateCopy::~PrivateCopy()
{
    std::lock_guard<std::mutex> lock(storeMutex);
    if (activeCopy == values_.get())
        activeCopy = nullptr;
}

bool PrivateCopy::take()
{
    auto values = std::make_unique<Values>();
    const QString path = SettingsFilePath();
    // A file too large for a settings file counts as damaged, as one that cannot be parsed.
    values->damage = oversizeError(path);
    if (!values->damage) {
        std::optional<QByteArray> bytes;
        try {
            bytes = readSettingsFile(path);
        } catch (const AppError&) {
            return false;
        }
        try {
            values->document = parsed(bytes.value_or(QByteArray()), path);
        } catch (const AppError& e) {
            values->damage = e;
        }
    }
    std::lock_guard<std::mutex> lock(storeMutex);
    values_ = std::move(values);
    activeCopy = values_.get();
    return true;
}

QString SettingsFilePath()
{
    const QString& app = basGlobals::kAppTitle;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + app + QLatin1Char('/') + app + QStringLiteral(".ini");
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    const StoreAccess access;
    if (const IniDocument* copy = access.copy())
        return copy->text(section, key).value_or(defaultValue);
    return readFile(SettingsFilePath()).text(section, key).value_or(defaultValue);
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    const StoreAccess access;
    if (IniDocument* copy = access.copy()) {
        copy->setText(section, key, value);
        return;
    }
    changeFile([&](IniDocument& document) { document.setText(section, key, value); });
}

void DeleteSetting(const QString& section, const QString& key)
{
    const StoreAccess access;
    const auto removeFrom = [&](IniDocument& document) {
        if (!document.remove(section, key))
            throw AppError::standard(ErrorNumber::InvalidCall, kSource);
    };
    if (IniDocument* copy = access.copy()) {
        removeFrom(*copy);
        return;
    }
    // Deleting from a store that is not there changes nothing, and creates no folder.
    if (!readFile(SettingsFilePath()).contains(section, key))
        throw AppError::standard(ErrorNumber::InvalidCall, kSource);
    changeFile(removeFrom);
}

} // namespace pelgro::basSettings
