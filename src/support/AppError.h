#pragma once

#include <exception>

#include <QString>

namespace pelgro {

// Error numbers with a fixed meaning across the program.
namespace ErrorNumber {
constexpr int InvalidCall = 5;         // invalid procedure call or argument
constexpr int Overflow = 6;            // a number outside the range of its type
constexpr int SubscriptOutOfRange = 9; // e.g. no sheet of that name
constexpr int TypeMismatch = 13;
constexpr int Cancelled = 17;     // the run is cancelled; the user has already been told
constexpr int StopConfirmed = 18; // the user confirmed a stop request
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int NoSuchProperty = 438;
constexpr int DuplicateKey = 457;
constexpr int WorkbookError = 1004; // a workbook could not be read, written or changed
} // namespace ErrorNumber

// The error that travels through the program as an exception: a number, the name of the
// component that raised it, and a description for people.
class AppError : public std::exception {
public:
    AppError(int number, QString source, QString description);

    // An error carrying the standard description of its number (see standardDescription).
    static AppError standard(int number, const QString& source = QString());
    // The usual text for a number, e.g. 457 "This key is already associated with an element
    // of this collection"; "Application-defined or object-defined error" for unknown numbers.
    static QString standardDescription(int number);

    int number() const noexcept { return number_; }
    const QString& source() const noexcept { return source_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    bool isCancelled() const noexcept { return number_ == ErrorNumber::Cancelled; }
    bool isStopConfirmed() const noexcept { return number_ == ErrorNumber::StopConfirmed; }

private:
    int number_;
    QString source_;
    QString description_;
    QByteArray utf8_;
};

// Shorthands for the two signal errors.
[[noreturn]] void raiseCancelled();
[[noreturn]] void raiseStopConfirmed();

} // namespace pelgro
