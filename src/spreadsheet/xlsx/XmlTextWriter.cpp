#include "XmlTextWriter.h"

namespace pelgro::xlsx {

namespace {

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void appendEscape(std::string& out, char16_t unit)
{
    static const char digits[] = "0123456789ABCDEF";
    out.append("_x");
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(digits[(unit >> shift) & 0xF]);
    out.push_back('_');
}

bool isWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

void appendXmlText(std::string& out, QStringView text, bool attribute)
{
    const qsizetype n = text.size();
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        // Most text is plain: a run of it is copied at once.
        qsizetype plain = i;
        while (plain < n && isPlainXmlChar(units[plain]))
            ++plain;
        if (plain > i) {
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(plain - i));
            for (qsizetype k = i; k < plain; ++k)
                out[at + static_cast<std::size_t>(k - i)] = static_cast<char>(units[k]);
            i = plain;
            if (i == n)
                break;
        }
        const char16_t u = text[i].unicode();
        if (u >= 0x80) {
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1].unicode() >= 0xDC00 &&
                text[i + 1].unicode() <= 0xDFFF) {
                const char32_t low = text[++i].unicode();
                appendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (low - 0xDC00));
            } else if (u >= 0xD800 && u <= 0xDFFF) {
                appendUtf8(out, 0xFFFD);
            } else if (u == 0xFFFE || u == 0xFFFF) {
                appendEscape(out, u);
            } else {
                appendUtf8(out, u);
            }
            continue;
        }
        switch (u) {
        case u'&':
            out.append("&amp;");
            break;
        case u'<':
            out.append("&lt;");
            break;
        case u'>':
            out.append("&gt;");
            break;
        case u'"':
            out.append(attribute ? "&quot;" : "\"");
            break;
        case u'\'':
            out.append(attribute ? "&apos;" : "'");
            break;
        case u'\t':
        case u'\n':
            if (attribute) // attribute values fold these into spaces
                out.append(u == u'\t' ? "&#9;" : "&#10;");
            else
                out.push_back(static_cast<char>(u));
            break;
        default:
            if (u < 0x20)
                appendEscape(out, u);
            else
                out.push_back(static_cast<char>(u));
        }
    }
}

bool needsSpacePreserved(QStringView text)
{
    return !text.isEmpty() &&
           (isWhiteSpace(text.front().unicode()) || isWhiteSpace(text.back().unicode()));
}

} // namespace pelgro::xlsx
