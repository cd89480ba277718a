#include "basSettings.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <QDir>

#include "app/UserPrompts.h"
#include "app/settings/ExtrasSettings.h"
#include "app/services/basGlobals.h"
#include "support/AppError.h"
#include "support/OutsideText.h"
#include "support/Value.h"
#include "support/clsFileSys.h"

namespace pelgro::basSettings {

namespace {

const QString kSource = QStringLiteral("basSettings");

const QString kLastPath = QStringLiteral("Last Path");
const QString kOutputFile = QStringLiteral("Output File");
const QString kOutputPath = QStringLiteral("Output Path");
const QString kLaunchOutputFile = QStringLiteral("Launch Output File");
const QString kErrorEmailAddress = QStringLiteral("Error Email Address");
const QString kSendEmailOnError = QStringLiteral("Send Email on Error");
const QString kOutputFileMethod = QStringLiteral("Output File Method");
const QString kAutoReplace = QStringLiteral("Auto-Replace Output files");
const QString kSmtpServer = QStringLiteral("SMTP Server");
const QString kErrorEmailFrom = QStringLiteral("Error Email From");
const QString kProcessMode = QStringLiteral("Every Sheet Represents:");
const QString kOutputColumns = QStringLiteral("Output Columns");
const QString kKeysColumns = QStringLiteral("Keys Columns");
const QString kDataColumn = QStringLiteral("Data Column");

std::function<QString()>& chooserFolderProvider()
{
    static std::function<QString()> provider;
    return provider;
}

QString separator()
{
    return QString(QDir::separator());
}

// Flags and numbers are stored as decimal text. A fraction is refused rather than rounded,
// so that a hand-edited "0.5" does not silently switch an option on. The error keeps the
// number of the conversion (13, or 6 out of range) and tells where to mend the text.
std::int16_t storedInt16(const QString& key, const QString& text)
{
    const std::optional<double> number = parseNumber(text);
    const bool whole = number && std::trunc(*number) == *number;
    const bool inRange = whole && *number >= std::numeric_limits<std::int16_t>::min() &&
                         *number <= std::numeric_limits<std::int16_t>::max();
    if (inRange)
        return static_cast<std::int16_t>(*number);
    const QString problem = whole ? QStringLiteral("is outside the range -32768 to 32767")
                                  : QStringLiteral("is not a whole number");
    throw AppError(whole ? ErrorNumber::Overflow : ErrorNumber::TypeMismatch, kSource,
                   QStringLiteral("The setting \"%1\" (section \"%2\") in the settings file "
                                  "\"%3\" holds \"%4\", which %5.")
                       .arg(key, kMainSection, SettingsFilePath(), cutForMessage(text), problem));
}

std::int16_t getInt16(const QString& key)
{
    return storedInt16(key, GetSetting(kMainSection, key, QStringLiteral("1")));
}

void setInt16(const QString& key, std::int16_t value)
{
    SaveSetting(kMainSection, key, QString::number(value));
}

} // namespace

QString GetLastPath()
{
    return GetSetting(kMainSection, kLastPath, QDir::toNativeSeparators(QDir::rootPath()));
}

void SetLastPath(const QString& folder)
{
    SaveSetting(kMainSection, kLastPath, folder);
}

std::int16_t GetLaunchOutputFile()
{
    return getInt16(kLaunchOutputFile);
}

void SetLaunchOutputFile(std::int16_t value)
{
    setInt16(kLaunchOutputFile, value);
}

QString GetProcessMode()
{
    return GetSetting(kFileStructureSection, kProcessMode, kFolderMode);
}

void SetProcessMode(const QString& mode)
{
    SaveSetting(kFileStructureSection, kProcessMode, mode);
}

bool IsFolderMode()
{
    return GetProcessMode() == kFolderMode;
}

bool IsFilesMode()
{
    return !IsFolderMode();
}

QString GetErrorEmailAddress()
{
    return GetSetting(kMainSection, kErrorEmailAddress, QStringLiteral(PELGRO_DEFAULT_ERROR_EMAIL));
}

void SetErrorEmailAddress(const QString& address)
{
    SaveSetting(kMainSection, kErrorEmailAddress, address);
}

std::int16_t GetSendEmailOnError()
{
    return getInt16(kSendEmailOnError);
}

void SetSendEmailOnError(std::int16_t value)
{
    setInt16(kSendEmailOnError, value);
}

QString GetOutputFileMethod()
{
    return GetSetting(kMainSection, kOutputFileMethod, kOutputByConstantName);
}

void SetOutputFileMethod(const QString& method)
{
    SaveSetting(kMainSection, kOutputFileMethod, method);
}

QString GetOutputFile()
{
    return GetSetting(kMainSection, kOutputFile, QString());
}

void SetOutputFile(const QString& name)
{
    SaveSetting(kMainSection, kOutputFile, name);
}

QString GetOutputPath()
{
    return GetSetting(kMainSection, kOutputPath, QString());
}

void SetOutputPath(const QString& folder)
{
    const QString sep = separator();
    SaveSetting(kMainSection, kOutputPath, folder.endsWith(sep) ? folder : folder + sep);
}

QString GetOutputFilePath()
{
    const QString method = GetOutputFileMethod();
    if (method == kOutputByConstantName)
        return GetOutputPath() + GetOutputFile();
    if (method != kOutputByFolder)
        return QString();
    const std::function<QString()>& provider = chooserFolderProvider();
    QString folder = provider ? provider() : QString();
    // A chooser at the root already ends with the separator; do not double it.
    if (!folder.endsWith(separator()))
        folder += separator();
    return folder + GetOutputFile();
}

void SetOutputFilePath(const QString& fullPath)
{
    const clsFileSys& fs = basGlobals::GetFileSys();
    SetOutputPath(fs.GetFilePath(fullPath, true));
    SetOutputFile(fs.GetFileTitle(fullPath, false));
}

std::int16_t GetAutoReplace()
{
    return getInt16(kAutoReplace);
}

void SetAutoReplace(std::int16_t value)
{
    setInt16(kAutoReplace, value);
}

QString GetSmtpServer()
{
    return GetSetting(kMainSection, kSmtpServer, QStringLiteral("smtp://localhost:25"));
}

void SetSmtpServer(const QString& url)
{
    SaveSetting(kMainSection, kSmtpServer, url);
}

QString GetErrorEmailFrom()
{
    return GetSetting(kMainSection, kErrorEmailFrom, QStringLiteral("pelgro@localhost"));
}

void SetErrorEmailFrom(const QString& address)
{
    SaveSetting(kMainSection, kErrorEmailFrom, address);
}

void DeleteAllSettings()
{
    const std::array<std::pair<const QString*, const QString*>, 12> keys{{
        {&kMainSection, &kLastPath},
        {&kMainSection, &kOutputFile},
        {&kMainSection, &kOutputPath},
        {&kMainSection, &kLaunchOutputFile},
        {&kMainSection, &kErrorEmailAddress},
        {&kMainSection, &kSendEmailOnError},
        {&kMainSection, &kOutputFileMethod},
        {&kMainSection, &kAutoReplace},
        {&kFileStructureSection, &kProcessMode},
        {&kFileStructureSection, &kOutputColumns},
        {&kFileStructureSection, &kKeysColumns},
        {&kFileStructureSection, &kDataColumn},
    }};
    bool failed = false;
    for (const auto& [section, key] : keys) {
        try {
            DeleteSetting(*section, *key);
        } catch (...) {
            failed = true;
        }
    }
    // The mail transport's keys are written only by hand, so one that was never there is
    // no failure.
    for (const QString* key : {&kSmtpServer, &kErrorEmailFrom}) {
        try {
            DeleteSetting(kMainSection, *key);
        } catch (const AppError& e) {
            if (e.number() != ErrorNumber::InvalidCall)
                failed = true;
        } catch (...) {
            failed = true;
        }
    }
    if (!DeleteExtrasSettings())
        failed = true;
    if (!failed)
        return;
    try {
        userPrompts().standardMessageBox(QStringLiteral("Errors while deleting registry settings."),
                                         UserPrompts::Icon::Exclamation, UserPrompts::Buttons::Ok,
                                         basGlobals::kAppTitle);
    } catch (...) {
        // This operation never raises; the message was its only report.
    }
}

void SetChooserFolderProvider(std::function<QString()> provider)
{
    chooserFolderProvider() = std::move(provider);
}

} // namespace pelgro::basSettings
