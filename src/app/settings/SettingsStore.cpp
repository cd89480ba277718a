// The raw store behind basSettings: one INI file per user, opened afresh for every call, or
// the process's private copy of it.
#include "basSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <mutex>

#include "app/services/basGlobals.h"
#include "support/AppError.h"

namespace pelgro::basSettings {

namespace {

const QString kSource = QStringLiteral("basSettings");

[[noreturn]] void raiseStoreError(QSettings::Status status, const QString& path)
{
    const QString problem = status == QSettings::FormatError
                                ? QStringLiteral("The settings file \"%1\" is damaged.")
                                : QStringLiteral("The settings file \"%1\" cannot be read "
                                                 "or written.");
    throw AppError(ErrorNumber::PathFileAccess, kSource, problem.arg(path));
}

void checkStatus(const QSettings& settings, const QString& path)
{
    if (settings.status() != QSettings::NoError)
        raiseStoreError(settings.status(), path);
}

QString textOf(const QVariant& value, const QString& defaultValue)
{
    if (!value.isValid())
        return defaultValue;
    // Only a hand-edited file holds an unquoted list; we always write quoted text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Every call builds its own QSettings so that nothing is cached across calls and a change
// of XDG_CONFIG_HOME (tests switch it per test) takes effect at once.
class StoreFile {
public:
    explicit StoreFile(const QString& section)
        : path_(SettingsFilePath())
        , settings_(path_, QSettings::IniFormat)
    {
        check();
        settings_.beginGroup(section);
    }

    QSettings& settings() { return settings_; }

    // Called before any change. QSettings keeps a change that failed to reach the disk
    // pending in its per-process cache of files, and every later read of that file would
    // fail too; so a store that cannot take the change is refused before QSettings sees it.
    void prepareChange() const
    {
        const QFileInfo file(path_);
        const QFileInfo folder(file.absolutePath());
        bool writable = folder.exists() ? folder.isDir() && folder.isWritable()
                                        : QDir().mkpath(folder.absoluteFilePath());
        if (writable && file.exists())
            writable = file.isFile() && file.isWritable();
        if (!writable)
            raiseStoreError(QSettings::AccessError, path_);
    }

    // Writes pending changes and raises when the file could not be written.
    void commit()
    {
        settings_.endGroup();
        settings_.sync();
        check();
    }

private:
    void check() const { checkStatus(settings_, path_); }

    QString path_;
    QSettings settings_;
};

} // namespace

// Keys as QSettings names them, "section/key".
struct PrivateCopy::Values {
    QString path;
    QSettings::Status status = QSettings::NoError;
    QHash<QString, QVariant> byKey;
};

namespace {

// Read-ahead workers look settings up while the engine's thread may change them.
std::mutex copyMutex;
PrivateCopy::Values* activeCopy = nullptr;

// The copy in use with copyMutex held, or nullptr for the file; a damaged copy raises.
class CopyAccess {
public:
    CopyAccess()
        : lock_(copyMutex)
    {
        if (activeCopy && activeCopy->status != QSettings::NoError)
            raiseStoreError(activeCopy->status, activeCopy->path);
    }
    QHash<QString, QVariant>* values() const { return activeCopy ? &activeCopy->byKey : nullptr; }

private:
    std::lock_guard<std::mutex> lock_;
};

QString copyKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

PrivateCopy::PrivateCopy() = default;

PrivateCopy::~PrivateCopy()
{
    std::lock_guard<std::mutex> lock(copyMutex);
    if (activeCopy == values_.get())
        activeCopy = nullptr;
}

bool PrivateCopy::take()
{
    auto values = std::make_unique<Values>();
    values->path = SettingsFilePath();
    QFile file(values->path);
    if (file.exists() && !file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    const QSettings settings(values->path, QSettings::IniFormat);
    values->status = settings.status();
    for (const QString& key : settings.allKeys())
        values->byKey.insert(key, settings.value(key));
    std::lock_guard<std::mutex> lock(copyMutex);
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
    {
        const CopyAccess copy;
        if (QHash<QString, QVariant>* values = copy.values())
            return textOf(values->value(copyKey(section, key)), defaultValue);
    }
    StoreFile store(section);
    return textOf(store.settings().value(key), defaultValue);
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    {
        const CopyAccess copy;
        if (QHash<QString, QVariant>* values = copy.values()) {
            values->insert(copyKey(section, key), value);
            return;
        }
    }
    StoreFile store(section);
    store.prepareChange();
    store.settings().setValue(key, value);
    store.commit();
}

void DeleteSetting(const QString& section, const QString& key)
{
    {
        const CopyAccess copy;
        if (QHash<QString, QVariant>* values = copy.values()) {
            if (values->remove(copyKey(section, key)) == 0)
                throw AppError::standard(ErrorNumber::InvalidCall, kSource);
            return;
        }
    }
    StoreFile store(section);
    if (!store.settings().contains(key))
        throw AppError::standard(ErrorNumber::InvalidCall, kSource);
    store.prepareChange();
    store.settings().remove(key);
    store.commit();
}

} // namespace pelgro::basSettings
