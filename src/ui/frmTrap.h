#pragma once

#include <exception>
#include <utility>

#include <QString>

#include "app/MailSwitch.h"
#include "app/services/basFuncs.h"
#include "support/AppError.h"

namespace pelgro {

// The error trap of a window's event handler: runs body; an error 17 (cancelled, the user
// has been told) ends it silently, any other error is reported once under the handler's
// name, with a message, a log entry and a mail when mailing is on. Returns false when body
// failed, so that a caller can tell the two apart.
template <typename Body>
bool RunTrapped(const QString& procedure, Body&& body, const QString& message = QString())
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const AppError& e) {
        if (!e.isCancelled())
            basFuncs::ReportError(e, procedure, message,
                                  {.show = true, .log = true, .mail = mailOnError()});
    } catch (const std::exception& e) {
        basFuncs::ReportError(e, procedure, message,
                              {.show = true, .log = true, .mail = mailOnError()});
    } catch (...) {
        basFuncs::ReportCurrentError(procedure, message,
                                     {.show = true, .log = true, .mail = mailOnError()});
    }
    return false;
}

} // namespace pelgro
