// The raw store behind basSettings: one INI file per user, opened afresh for every call.
#include "basSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <optional>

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

thread_local ChangeBatch::Open* activeBatch = nullptr;

} // namespace

struct ChangeBatch::Open {
    explicit Open(const QString& file)
        : path(file)
        , settings(file, QSettings::IniFormat)
    {
    }
    QString path;
    QSettings settings;
};

namespace {

// Every call builds its own QSettings so that nothing is cached across calls and a change
// of XDG_CONFIG_HOME (tests switch it per test) takes effect at once; inside a ChangeBatch
// for the same file, the calls share the batch's.
class StoreFile {
public:
    explicit StoreFile(const QString& section)
        : path_(SettingsFilePath())
    {
        if (activeBatch && activeBatch->path == path_) {
            settings_ = &activeBatch->settings;
            batched_ = true;
        } else {
            own_.emplace(path_, QSettings::IniFormat);
            settings_ = &*own_;
        }
        check();
        settings_->beginGroup(section);
        grouped_ = true;
    }
    // A batch's file outlives this call, so a call that failed leaves its group closed.
    ~StoreFile()
    {
        if (grouped_ && batched_)
            settings_->endGroup();
    }

    QSettings& settings() { return *settings_; }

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

    // Writes pending changes, unless a batch writes them later, and raises when the file
    // could not be written.
    void commit()
    {
        settings_->endGroup();
        grouped_ = false;
        if (!batched_)
            settings_->sync();
        check();
    }

private:
    void check() const { checkStatus(*settings_, path_); }

    QString path_;
    std::optional<QSettings> own_;
    QSettings* settings_ = nullptr;
    bool batched_ = false;
    bool grouped_ = false;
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

ChangeBatch::ChangeBatch()
    : open_(activeBatch ? nullptr : std::make_unique<Open>(SettingsFilePath()))
{
    if (open_)
        activeBatch = open_.get();
}

// The batch's QSettings writes whatever commit() did not as it goes.
ChangeBatch::~ChangeBatch()
{
    if (open_)
        activeBatch = nullptr;
}

void ChangeBatch::commit()
{
    if (!open_)
        return;
    open_->settings.sync();
    checkStatus(open_->settings, open_->path);
}

} // namespace pelgro::basSettings
