/*
 * Builds the exceptions that carry a number, a source and a text through the program. standard()
 * looks the text up by number, and the two raise functions use it for the signals that handlers
 * recognise by number rather than by wording.
 */
#include "AppError.h"

namespace pelgro {

// The message is stored because what() returns a pointer into it. It is built from the members, as
// the description parameter has been moved from by then; number 6 with "Overflow" gives "Error 6:
// Overflow".
AppError::AppError(int number, QString source, QString description)
    : number_(number)
    , source_(std::move(source))
    , description_(std::move(description))
    , utf8_(QStringLiteral("Error %1: %2").arg(number_).arg(description_).toUtf8())
{
}

AppError AppError::standard(int number, const QString& source)
{
    return AppError(number, source, standardDescription(number));
}

QString AppError::standardDescription(int number)
{
    switch (number) {
    case ErrorNumber::InvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case ErrorNumber::Overflow:
        return QStringLiteral("Overflow");
    case ErrorNumber::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case ErrorNumber::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case ErrorNumber::Cancelled:
        return QStringLiteral("Can't perform requested operation");
    case ErrorNumber::StopConfirmed:
        return QStringLiteral("User interrupt occurred");
    case ErrorNumber::BadFileName:
        return QStringLiteral("Bad file name or number");
    case ErrorNumber::FileNotFound:
        return QStringLiteral("File not found");
    case ErrorNumber::PermissionDenied:
        return QStringLiteral("Permission denied");
    case ErrorNumber::PathFileAccess:
        return QStringLiteral("Path/File access error");
    case ErrorNumber::PathNotFound:
        return QStringLiteral("Path not found");
    case ErrorNumber::NoSuchProperty:
        return QStringLiteral("Object doesn't support this property or method");
    case ErrorNumber::DuplicateKey:
        return QStringLiteral("This key is already associated with an element of this collection");
    // WorkbookError (1004) has no case of its own, so standard() would give it this general text.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

// The source stays empty. Handlers test isCancelled() to avoid telling the user twice, as
// clsStructure::Constructor does.
void raiseCancelled()
{
    throw AppError::standard(ErrorNumber::Cancelled);
}

void raiseStopConfirmed()
{
    throw AppError::standard(ErrorNumber::StopConfirmed);
}

} // namespace pelgro
