#pragma once

#include <QString>

namespace pelgro {

// One plain-text message for one recipient.
struct MailMessage {
    QString server; // smtp:// or smtps:// URL, e.g. "smtp://localhost:25"
    QString from;
    QString to;
    QString subject;
    QString body;
};

// An address fit for the envelope and the headers: not empty, no control characters (a CR
// or LF would let the text add headers or SMTP commands of its own).
bool isAcceptableMailAddress(const QString& address);

// Sends the message over SMTP without authentication, with short timeouts. Returns true
// when the server accepted it; false for a refused address or subject, or any failure of
// the transfer. Never throws.
bool sendSmtpMail(const MailMessage& message);

} // namespace pelgro
