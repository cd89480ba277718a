#pragma once

#include <exception>

#include <QString>

namespace pelgro {

// Raised by the format readers and writers with the cause in words ("the file is truncated",
// "the workbook is password-protected"); the caller adds the file's name.
class WorkbookFormatError : public std::exception {
public:
    explicit WorkbookFormatError(QString cause)
        : cause_(std::move(cause))
        , utf8_(cause_.toUtf8())
    {
    }
    const QString& cause() const noexcept { return cause_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString cause_;
    QByteArray utf8_;
};

} // namespace pelgro
