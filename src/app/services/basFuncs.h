#pragma once

#include <exception>

#include <QString>

namespace pelgro {
class AppError;
}

// Path, file and error services shared by several layers.
namespace pelgro::basFuncs {

// The folder of the application error log, with a trailing separator:
// "<program folder>/../AppErr/", created (one level) when missing. When it cannot be created
// or written, or when the program runs from an installation, the per-user data folder's
// "PELGRO/AppErr/" instead. Fails when neither works.
QString GetAppErrFolder();
// The same for a given program folder (without a trailing separator), so that the
// fallback can be exercised; besideFirst false goes to the per-user folder at once.
QString GetAppErrFolderFor(const QString& programFolder, bool besideFirst = true);

// True when the file could be written: an existing file this process may write, in a folder
// that takes the temporary the save writes beside it, or a new name in such a folder. False for
// an empty path, a missing folder, a link to nothing, a folder, pipe or device, or a name the
// system refuses. Never creates, changes or removes anything.
bool CanWriteFile(const QString& path);
// For tests: a function CanWriteFile calls once it has looked the path up and before it tests
// whether it can be written, the moment another run's save may land; nullptr for none.
void setWriteCheckProbe(void (*probe)());

// Display forms of paths: "/lab/screens/run7" becomes "/.../screens/run7"; a folder at or
// directly below the root is unchanged. The folder must exist (error 76 otherwise).
QString ShortenFolderPath(const QString& path, bool addSeparator);
QString ShortenFilePath(const QString& path);

// Every file in the folder and all its sub-folders at any depth, as CountFilesBelow counts
// them. Error 76 for a folder that does not exist or cannot be read.
int CountFiles(const QString& folder);

// The steps of reporting an error; each is taken only when set, as in
// {.show = true, .log = true, .mail = mailOnError()}.
struct ReportOptions {
    bool show = false; // the message, or the standard text naming the procedure
    bool log = false;  // an entry in the application error log
    bool mail = false; // the number and description by e-mail
};

// Reports an error with the steps of options: appends an entry to the application error log,
// shows the message and mails the error. Never fails; a step that fails is skipped. Where the
// entry could not be written, the text shown leaves out its closing "The Error has been
// written to a log file.".
void ReportError(const AppError& error, const QString& procedure, const QString& message,
                 ReportOptions options);
// The same for any exception: an AppError as above, another one as number 1004 with its
// text.
void ReportError(const std::exception& error, const QString& procedure, const QString& message,
                 ReportOptions options);
// Follows a message about an error with its cause, and the log when logged and one is open
// (or why the entry could not be written to it), where the front end shows them (the command
// line does). Never fails.
void ShowErrorCause(const QString& cause, bool logged);
// For a catch (...) block: reports the exception being handled, whatever its type.
void ReportCurrentError(const QString& procedure, const QString& message, ReportOptions options);

// Mails "Error in PELGRO" with the number and description to "Error Email Address" over
// SMTP; every failure is silent.
void SendErrorMail(int number, const QString& description);

} // namespace pelgro::basFuncs
