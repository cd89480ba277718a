#pragma once

#include <QString>

namespace pelgro {

// What a run tells its owner as it goes. The desktop window shows the texts in its status
// line and advances its progress bar on ProcessedFile; the command line prints progress.
class RunEvents {
public:
    virtual ~RunEvents() = default;
    // A file or folder failed (or a stop passed through it).
    virtual void ErrorMessage(const QString& text) = 0;
    // Once per input workbook, with the progress text.
    virtual void Message(const QString& text) = 0;
    // After each input workbook has been processed and closed.
    virtual void ProcessedFile() = 0;
};

} // namespace pelgro
