#pragma once

#include <QFile>
#include <QString>

namespace pelgro {

// The application error log: one text file, appended to entry by entry (lines end in CR LF,
// each entry is flushed at once), open from SetLogFile until CloseFile. Each value is written
// on its own line: cut to 8192 characters, with control characters as escapes ("\n", "\r",
// "\t", "\xHH", "\uHHHH") and a backslash doubled. An entry that would take the file past
// 10 MB first renames it to its name followed by ".1" (in place of an older one) and begins it
// afresh; an entry goes to the file that bears the name, also after another process renamed it.
class clsAppLog {
public:
    ~clsAppLog();

    // What frames an entry besides its values.
    struct EntryFrame {
        bool date = false;   // the date line
        bool banner = false; // the banner line above and the "=" line below
    };

    // Writes one entry: empty line, banner (frame.banner), number, description, source, date
    // (frame.date), function name and caught-by (when not empty), additional data (when not
    // empty), the "=" line (frame.banner), empty line. Error 91-like AppError when closed.
    void Error(const QString& functionName, int number, const QString& description,
               const QString& source, const QString& additionalData, const QString& caughtBy,
               EntryFrame frame);
    void AddText(const QString& text, const QString& additionalData, bool withTime, int lineBreaks,
                 bool indent);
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
    // Opens fileName_ for appending; raises (closed) when it cannot.
    void open();
    // Reopens the name when it names another file than the one open.
    void followRename();
    // Makes room for adding bytes (see above).
    void keepWithinLimit(qint64 adding);

    QString fileName_;
    QFile file_;
    bool closed_ = true;
    QString failure_;
};

} // namespace pelgro
