// The error e-mail: number and description to the configured address.
#include "app/services/basFuncs.h"

#include "app/errors/SmtpMailer.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "support/OutsideText.h"

namespace pelgro::basFuncs {

namespace {

// As in the log: the body keeps its two lines whatever the description holds, and stays small.
constexpr qsizetype kMostMailedCharacters = 8192;

} // namespace

void SendErrorMail(int number, const QString& description)
{
    // No credentials are kept: a server that needs them is reached through a local relay.
    try {
        MailMessage message;
        message.server = basSettings::GetSmtpServer();
        message.from = basSettings::GetErrorEmailFrom();
        message.to = basSettings::GetErrorEmailAddress();
        message.subject = QStringLiteral("Error in ") + basGlobals::kAppTitle;
        message.body = QStringLiteral("Err Number   = ") + QString::number(number) +
                       QStringLiteral("\r\nErr Desc.    = ") +
                       escapedLine(cutForMessage(description, kMostMailedCharacters)) +
                       QStringLiteral("\r\n");
        sendSmtpMail(message);
    } catch (...) {
        // A missing mail system or a refused message stays unseen by the user.
    }
}

} // namespace pelgro::basFuncs
