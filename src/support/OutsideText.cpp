/*
 * Prepares text from outside for messages and log lines, by shortening it or by escaping it.
 * cutQuotedValues walks a longer text from one quotation mark to the next and hands what lies
 * inside a pair to cutForMessage, which does the cutting. escapedLine works apart from these two
 * and does not shorten.
 */
#include "OutsideText.h"

namespace pelgro {

namespace {

// Characters that end or break a line, or turn the text around, in some editor.
bool needsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString escapedLine(const QString& value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        if (c == u'\\')
            text += QStringLiteral("\\\\");
        else if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\r')
            text += QStringLiteral("\\r");
        else if (c == u'\t')
            text += QStringLiteral("\\t");
        else if (needsEscape(c))
            text += (c <= 0xFF ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
                    QString::number(c, 16).toUpper().rightJustified(c <= 0xFF ? 2 : 4,
                                                                    QLatin1Char('0'));
        else
            text += ch;
    }
    return text;
}

QString cutForMessage(const QString& value, qsizetype most)
{
    if (value.size() <= most)
        return value;
    // Sizes count UTF-16 units. With most = 300 and a high surrogate at index 299, 299 units are
    // kept, so no pair is split.
    qsizetype kept = most;
    if (kept > 0 && value.at(kept - 1).isHighSurrogate())
        --kept;
    return value.left(kept) + QStringLiteral("...");
}

QString cutQuotedValues(const QString& text, qsizetype most)
{
    const QChar quote = QLatin1Char('"');
    QString result;
    qsizetype done = 0;
    for (;;) {
        const qsizetype open = text.indexOf(quote, done);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(quote, open + 1);
        // A mark without a partner ends the loop, and the text from done on is appended uncut.
        if (close < 0)
            break;
        result += QStringView(text).mid(done, open + 1 - done);
        result += cutForMessage(text.mid(open + 1, close - open - 1), most);
        result += quote;
        done = close + 1;
    }
    // A complete pair leaves done at 2 or more, so 0 means nothing was cut.
    if (done == 0)
        return text;
    result += QStringView(text).mid(done);
    return result;
}

} // namespace pelgro
