#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

// The per-user settings store: text values by section and key under the application name
// "PELGRO", kept in $XDG_CONFIG_HOME/PELGRO/PELGRO.ini (~/.config by default), in the INI
// form of QSettings. Nothing is cached: every call reads the whole file, and every change
// replaces it whole, so a value written anywhere is seen at once, and a change that cannot
// be written (a full disk, a read-only file) leaves the file and every later read as they
// were. Failures of the store raise AppError in the caller: error 75 for a file that cannot
// be read or written, or that is damaged, at every call until it is mended; a damaged file
// is never written over.
namespace pelgro::basSettings {

inline const QString kMainSection = QStringLiteral("Main Section");
inline const QString kFileStructureSection = QStringLiteral("File Structure");

// The two captions that name the processing mode.
inline const QString kFolderMode = QStringLiteral("Process Sub-Folders of this folder:");
inline const QString kFilesMode = QStringLiteral("Process the selected files.");
// The two output file methods.
inline const QString kOutputByConstantName = QStringLiteral("Output File by constant name");
inline const QString kOutputByFolder = QStringLiteral("Output File by Folder");

// The file that holds the store, computed anew on every call from XDG_CONFIG_HOME.
QString SettingsFilePath();

// Raw access. Reading an absent key returns the default; deleting an absent key fails
// (error 5); a store that cannot be read or written, or is damaged, raises error 75.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue);
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key);

// While one lives, this process's settings are a copy in memory of the store as it stood
// when the copy was taken: every call reads the copy and changes it, and nothing reaches the
// file. A command-line run keeps its options there, so that it changes nothing the window or
// a later run sees, and writes no file for them. A damaged file gives its error 75 at every
// call, as the file itself would. Copies do not nest.
class PrivateCopy {
public:
    PrivateCopy();
    // Ends the copy: the calls read and write the file again.
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    // Takes the copy; false, with no copy taken, when the settings file exists but cannot
    // be read.
    bool take();

    struct Values;

private:
    std::unique_ptr<Values> values_;
};

// "Main Section"/"Last Path", default the file system's root.
QString GetLastPath();
void SetLastPath(const QString& folder);
// "Main Section"/"Launch Output File", default 1.
std::int16_t GetLaunchOutputFile();
void SetLaunchOutputFile(std::int16_t value);

QString GetProcessMode();
void SetProcessMode(const QString& mode);
bool IsFolderMode();
bool IsFilesMode();

QString GetErrorEmailAddress();
void SetErrorEmailAddress(const QString& address);
// A stored text that is not a whole 16-bit number raises error 13 (or 6 when out of range),
// whose description names the key, the text and the settings file.
std::int16_t GetSendEmailOnError();
void SetSendEmailOnError(std::int16_t value);

QString GetOutputFileMethod();
void SetOutputFileMethod(const QString& method);
QString GetOutputFile();
void SetOutputFile(const QString& name);
QString GetOutputPath();
// Appends the separator when the text does not already end with one.
void SetOutputPath(const QString& folder);
// The output workbook's full path by the output file method; empty for an unknown method.
QString GetOutputFilePath();
void SetOutputFilePath(const QString& fullPath);

std::int16_t GetAutoReplace();
void SetAutoReplace(std::int16_t value);

// "Main Section"/"SMTP Server", default "smtp://localhost:25".
QString GetSmtpServer();
void SetSmtpServer(const QString& url);
// "Main Section"/"Error Email From", default "pelgro@localhost".
QString GetErrorEmailFrom();
void SetErrorEmailFrom(const QString& address);

// Deletes every key; a failed deletion does not stop the others, and any failure ends in
// the standard message "Errors while deleting registry settings.".
void DeleteAllSettings();

// "Output File by Folder" needs the folder the chooser shows; the desktop program and the
// command-line front end each install a provider. Without one the folder is empty.
void SetChooserFolderProvider(std::function<QString()> provider);

} // namespace pelgro::basSettings
