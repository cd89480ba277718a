// The raw store behind basSettings: one INI file per user, opened afresh for every call.
#include "basSettings.h"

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
        , settings_(path_, QSettings::IniFormat) {
        check();
        settings_.beginGroup(section);
    }

    QSettings& settings() { return settings_; }

    // Writes pending changes and raises when the file could not be written.
    void commit() {
        settings_.endGroup();
        settings_.sync();
        check();
    }

    void check() const {
        switch (settings_.status()) {
        case QSettings::NoError:
            return;
        case QSettings::FormatError:
            throw AppError(ErrorNumber::PathFileAccess, kSource,
                           QStringLiteral("The settings file \"%1\" is damaged.").arg(path_));
        case QSettings::AccessError:
            break;
        }
        throw AppError(
            ErrorNumber::PathFileAccess, kSource,
            QStringLiteral("The settings file \"%1\" cannot be read or written.").arg(path_));
    }

  private:
    QString path_;
    QSettings settings_;
};

} // namespace

QString SettingsFilePath() {
    const QString& app = basGlobals::kAppTitle;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + app + QLatin1Char('/') + app + QStringLiteral(".ini");
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    StoreFile store(section);
    const QVariant value = store.settings().value(key);
    if (!value.isValid())
        return defaultValue;
    // Only a hand-edited file holds an unquoted list; we always write quoted text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    StoreFile store(section);
    store.settings().setValue(key, value);
    store.commit();
}

void DeleteSetting(const QString& section, const QString& key) {
    StoreFile store(section);
    if (!store.settings().contains(key))
        throw AppError::standard(ErrorNumber::InvalidCall, kSource);
    store.settings().remove(key);
    store.commit();
}

} // namespace pelgro::basSettings
