#pragma once

#include <QFile>
#include <QString>

namespace pelgro {

// The application error log: one text file, appended to entry by entry (lines end in CR LF,
// each entry is flushed at once), open from SetLogFile until CloseFile.
class clsAppLog {
public:
    ~clsAppLog();

    // Writes one entry: empty line, banner (withBanner), number, description, source, date
    // (withDate), function name and caught-by (when not empty), additional data (when not
    // empty), the "=" line (withBanner), empty line. Error 91-like AppError when closed.
    void Error(const QString& functionName, int number, const QString& description,
               const QString& source, const QString& additionalData, const QString& caughtBy,
               bool withDate, bool withBanner);
    void AddText(const QString& text, const QString& additionalData, bool withTime,
                 int lineBreaks, bool indent);
    const QString& Filename() const { return fileName_; }
    void CloseFile();
    // Opens the log in the desktop's text editor.
    void NotePad();
    // Closes and deletes the file; true when it was deleted.
    bool Delete();
    // Opens (creating) the file for appending; fails (AppError) when it cannot be opened.
    void SetLogFile(const QString& path);
    bool isOpen() const { return !closed_; }
    // Why the last entry did not reach the file, as the system says it (for a log that could
    // not be opened, why not); empty after an entry was written.
    const QString& lastFailure() const { return failure_; }

    // "dd/mm/yyyy hh:mm:ss", or "dd-mm-yyyy hh-mm-ss" for a file name.
    static QString FormatNow(bool forFileName);

private:
    void write(const QString& text);

    QString fileName_;
    QFile file_;
    bool closed_ = true;
    QString failure_;
};

} // namespace pelgro
