// The raw store behind basSettings: one INI file per user, opened afresh for every call.
#include "basSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include "app/services/basGlobals.h"
#include "support/AppError.h"

namespace pelgro::basSettings {

namespace {

const QString kSource = QStringLiteral("basSettings");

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
            raise(QSettings::AccessError);
    }

    // Writes pending changes and raises when the file could not be written.
    void commit()
    {
        settings_.endGroup();
        settings_.sync();
        check();
    }

private:
    void check() const
    {
        if (settings_.status() != QSettings::NoError)
            raise(settings_.status());
    }

    [[noreturn]] void raise(QSettings::Status status) const
    {
        const QString problem = status == QSettings::FormatError
                                    ? QStringLiteral("The settings file \"%1\" is damaged.")
                                    : QStringLiteral("The settings file \"%1\" cannot be read "
                                                     "or written.");
        throw AppError(ErrorNumber::PathFileAccess, kSource, problem.arg(path_));
    }

    QString path_;
    QSettings settings_;
};

} // namespace

QString SettingsFilePath()
{
    const QString& app = basGlobals::kAppTitle;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + app + QLatin1Char('/') + app + QStringLiteral(".ini");
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    StoreFile store(section);
    const QVariant value = store.settings().value(key);
    if (!value.isValid())
        return defaultValue;
    // Only a hand-edited file holds an unquoted list; we always write quoted text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    StoreFile store(section);
    store.prepareChange();
    store.settings().setValue(key, value);
    store.commit();
}

void DeleteSetting(const QString& section, const QString& key)
{
    StoreFile store(section);
    if (!store.settings().contains(key))
        throw AppError::standard(ErrorNumber::InvalidCall, kSource);
    store.prepareChange();
    store.settings().remove(key);
    store.commit();
}

} // namespace pelgro::basSettings
