/*
 * Copies the settings file into a temporary folder and points XDG_CONFIG_HOME there, so paths
 * looked up after activate lead to the copy. Destruction restores the variable, then the folder
 * goes with dir_.
 */
#include "SettingsOverlay.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pelgro::cli {

namespace {
const char* const kConfigVariable = "XDG_CONFIG_HOME";
const QString kSettingsFile = QStringLiteral("/PELGRO/PELGRO.ini");
} // namespace

SettingsOverlay::SettingsOverlay() = default;

SettingsOverlay::~SettingsOverlay()
{
    if (!dir_)
        return;
    // A variable set to nothing differs from an unset one, so the flag decides, not the saved
    // value.
    if (hadPrevious_)
        qputenv(kConfigVariable, previous_);
    else
        qunsetenv(kConfigVariable);
}

QString SettingsOverlay::userFacing(const QString& text) const
{
    // Replacing an empty path would insert userFile_ between all characters.
    if (copyFile_.isEmpty())
        return text;
    QString result = text;
    return result.replace(copyFile_, userFile_);
}

bool SettingsOverlay::activate(QString* error)
{
    // Must be looked up before the variable changes, or it would name the copy.
    const QString userFile =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + kSettingsFile;
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
        *error = QStringLiteral("cannot create a temporary folder: %1").arg(dir_->errorString());
        dir_.reset();
        return false;
    }
    QDir().mkpath(dir_->path() + QStringLiteral("/PELGRO"));
    // A missing settings file is no failure; the run then starts without one.
    if (QFile::exists(userFile) && !QFile::copy(userFile, dir_->path() + kSettingsFile)) {
        *error = QStringLiteral("cannot read the settings file \"%1\"").arg(userFile);
        dir_.reset();
        return false;
    }
    QFile::setPermissions(dir_->path() + kSettingsFile, QFile::ReadOwner | QFile::WriteOwner);
    userFile_ = userFile;
    copyFile_ = dir_->path() + kSettingsFile;
    hadPrevious_ = qEnvironmentVariableIsSet(kConfigVariable);
    previous_ = qgetenv(kConfigVariable);
    qputenv(kConfigVariable, dir_->path().toLocal8Bit());
    return true;
}

} // namespace pelgro::cli
