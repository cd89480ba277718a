#include "XlsxText.h"

#include <cstring>

#include "HexDigit.h"

namespace pelgro::xlsx {

namespace {

// The code unit of an escape starting at i ("_x" + 4 hex digits + "_"), or -1.
int escapeAt(const QString& text, qsizetype i)
{
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return -1;
    int unit = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int d = hexDigit(text[k].unicode());
        if (d < 0)
            return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

QString decodeEscapes(const QString& text)
{
    qsizetype i = text.indexOf(QLatin1String("_x"));
    if (i < 0)
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(i));
    while (i < text.size()) {
        const int unit = escapeAt(text, i);
        if (unit >= 0) {
            out.append(QChar(static_cast<char16_t>(unit)));
            i += 7;
        } else {
            out.append(text[i]);
            ++i;
        }
    }
    return out;
}

QString cellText(std::string_view utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (std::memchr(utf8.data(), '_', utf8.size()) == nullptr)
        return text;
    return decodeEscapes(text);
}

void appendTextRun(std::string& out, std::string_view run, bool preserve)
{
    if (!preserve) {
        std::size_t begin = 0;
        std::size_t end = run.size();
        while (begin < end && isXmlSpace(run[begin]))
            ++begin;
        while (end > begin && isXmlSpace(run[end - 1]))
            --end;
        if (begin < end)
            run = run.substr(begin, end - begin);
    }
    out.append(run);
}

bool keepsSpace(const char* xmlSpace, bool inherited)
{
    if (!xmlSpace)
        return inherited;
    if (std::strcmp(xmlSpace, "preserve") == 0)
        return true;
    if (std::strcmp(xmlSpace, "default") == 0)
        return false;
    return inherited; // no other value is defined
}

QString protectLiteralEscapes(const QString& text)
{
    qsizetype i = text.indexOf(QLatin1String("_x"));
    if (i < 0)
        return text;
    // "_x0041" followed by a CR would meet the writer's own "_x000D_" and read back as an
    // escape too, so a character that gets escaped on writing (control characters but tab
    // and line feed, U+FFFE, U+FFFF) counts as the closing underscore.
    auto looksLikeEscape = [&text](qsizetype at) {
        if (at + 7 > text.size())
            return false;
        const char16_t close = text[at + 6].unicode();
        const bool closes = close == u'_' || close == 0xFFFE || close == 0xFFFF ||
                            (close < 0x20 && close != u'\t' && close != u'\n');
        QString probe = text.mid(at, 6) + QLatin1Char('_');
        return closes && escapeAt(probe, 0) >= 0;
    };
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        if (text[i] == u'_' && looksLikeEscape(i))
            out.append(QLatin1String("_x005F"));
        out.append(text[i]);
    }
    return out;
}

} // namespace pelgro::xlsx
