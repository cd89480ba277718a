#include "SmtpMailer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>

#include <curl/curl.h>

namespace pelgro {

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTotalTimeoutSeconds = 20;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
    });
}

// Bare CR or LF in the body become CR LF, as SMTP requires of every line end.
QString normalizedLineEnds(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QString result = text;
    return result.replace(lineEnd, QStringLiteral("\r\n"));
}

QByteArray composed(const MailMessage& message)
{
    QByteArray text;
    text += "To: " + message.to.toUtf8() + "\r\n";
    text += "From: " + message.from.toUtf8() + "\r\n";
    text += "Subject: " + message.subject.toUtf8() + "\r\n";
    text += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: 8bit\r\n";
    text += "\r\n";
    text += normalizedLineEnds(message.body).toUtf8();
    return text;
}

struct Upload {
    QByteArray data;
    qsizetype sent = 0;
};

size_t supplyUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = static_cast<size_t>(upload->data.size() - upload->sent);
    const size_t chunk = std::min(room, left);
    std::memcpy(buffer, upload->data.constData() + upload->sent, chunk);
    upload->sent += static_cast<qsizetype>(chunk);
    return chunk;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

bool isAcceptableMailAddress(const QString& address)
{
    return !address.trimmed().isEmpty() && !hasControlCharacter(address);
}

bool sendSmtpMail(const MailMessage& message)
{
    if (!isAcceptableMailAddress(message.from) || !isAcceptableMailAddress(message.to) ||
        hasControlCharacter(message.subject) || message.server.isEmpty())
        return false;
    try {
        initCurlOnce();
        std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
        if (!curl)
            return false;
        const QByteArray url = message.server.toUtf8();
        const QByteArray from = message.from.toUtf8();
        const QByteArray to = message.to.toUtf8();
        std::unique_ptr<curl_slist, SlistDeleter> recipients(
            curl_slist_append(nullptr, to.constData()));
        if (!recipients)
            return false;
        Upload upload{composed(message)};
        CURL* h = curl.get();
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
#if LIBCURL_VERSION_NUM >= 0x075500
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
#else
        curl_easy_setopt(h, CURLOPT_PROTOCOLS, long(CURLPROTO_SMTP | CURLPROTO_SMTPS));
#endif
        curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &supplyUpload);
        curl_easy_setopt(h, CURLOPT_READDATA, &upload);
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(h, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
        // The program runs a user interface; a resolver timeout must not raise a signal.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // A relay on this machine is reached directly, whatever proxy the environment names.
        curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        return curl_easy_perform(h) == CURLE_OK;
    } catch (...) {
        return false;
    }
}

} // namespace pelgro
