#include "IniValue.h"

#include <QStringDecoder>
#include <QStringList>

namespace pelgro {

QString decodedUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

namespace {

int digitValue(char ch, int base)
{
    int value = -1;
    if (ch >= '0' && ch <= '9')
        value = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        value = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        value = ch - 'A' + 10;
    return value < base ? value : -1;
}

const char* namedEscapeFor(char16_t ch)
{
    switch (ch) {
    case u'\0':
        return "\\0";
    case u'\a':
        return "\\a";
    case u'\b':
        return "\\b";
    case u'\f':
        return "\\f";
    case u'\n':
        return "\\n";
    case u'\r':
        return "\\r";
    case u'\t':
        return "\\t";
    case u'\v':
        return "\\v";
    case u'"':
        return "\\\"";
    case u'\\':
        return "\\\\";
    default:
        return nullptr;
    }
}

char namedEscapeValue(char ch)
{
    static constexpr char kNamed[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                         {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                         {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    for (const auto& [name, value] : kNamed) {
        if (ch == name)
            return value;
    }
    return 0;
}

// Reads a value as QSettings does (quotes may stand anywhere, an unquoted ',' splits a
// list, unquoted spaces at either end do not count), but refuses what its writer never
// writes and a hand edit gets wrong: an unknown or unfinished escape, an open quote.
class ValueReader {
public:
    explicit ValueReader(QByteArrayView raw)
        : raw_(raw)
    {
    }

    // The pieces: one for a text, several for a list; nothing when the value is damaged.
    std::optional<QStringList> read()
    {
        skipSpaces();
        while (i_ < raw_.size()) {
            const char ch = raw_.at(i_);
            if (ch == '\\') {
                if (!readEscape())
                    return std::nullopt;
            } else if (ch == '"') {
                ++i_;
                quoted_ = true;
                inQuotes_ = !inQuotes_;
                if (!inQuotes_)
                    skipSpaces();
            } else if (ch == ',' && !inQuotes_) {
                ++i_;
                endPiece();
                skipSpaces();
            } else {
                readRun();
            }
        }
        if (inQuotes_)
            return std::nullopt;
        endPiece();
        return pieces_;
    }

private:
    void skipSpaces()
    {
        while (i_ < raw_.size() && (raw_.at(i_) == ' ' || raw_.at(i_) == '\t'))
            ++i_;
        keepFrom_ = piece_.size();
    }

    void readRun()
    {
        qsizetype end = i_ + 1;
        while (end < raw_.size() && raw_.at(end) != '\\' && raw_.at(end) != '"' &&
               raw_.at(end) != ',')
            ++end;
        piece_ += decodedUtf8(raw_.sliced(i_, end - i_));
        i_ = end;
    }

    // At a backslash. Escaped characters, spaces among them, always count.
    bool readEscape()
    {
        ++i_;
        if (i_ >= raw_.size())
            return false;
        const char ch = raw_.at(i_++);
        bool ok = true;
        if (const char named = namedEscapeValue(ch))
            piece_ += QLatin1Char(named);
        else if (ch == 'x')
            ok = readCode(16, 0, 0);
        else if (const int digit = digitValue(ch, 8); digit >= 0)
            ok = readCode(8, static_cast<unsigned>(digit), 1);
        else
            ok = false;
        keepFrom_ = piece_.size();
        return ok;
    }

    // The rest of a numeric escape, which gives one UTF-16 unit.
    bool readCode(int base, unsigned code, int digits)
    {
        for (int digit = 0; i_ < raw_.size() && (digit = digitValue(raw_.at(i_), base)) >= 0;
             ++i_, ++digits) {
            code = code * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            if (code > 0xFFFFU)
                return false;
        }
        if (digits == 0)
            return false;
        piece_ += QChar(static_cast<char16_t>(code));
        return true;
    }

    void endPiece()
    {
        if (!quoted_) {
            qsizetype end = piece_.size();
            while (end > keepFrom_ && (piece_.at(end - 1) == u' ' || piece_.at(end - 1) == u'\t'))
                --end;
            piece_.truncate(end);
        }
        pieces_.append(piece_);
        piece_.clear();
        quoted_ = false;
    }

    QByteArrayView raw_;
    qsizetype i_ = 0;
    QString piece_;
    qsizetype keepFrom_ = 0;
    bool quoted_ = false;
    bool inQuotes_ = false;
    QStringList pieces_;
};

// QSettings' marks for values that are not plain text; of them a text setting can only
// hold a text, no value, or a text that began with '@' (then doubled).
std::optional<QString> unmarkedText(const QString& piece)
{
    if (!piece.startsWith(u'@'))
        return piece;
    if (piece == QLatin1String("@Invalid()"))
        return std::nullopt;
    if (piece.endsWith(u')')) {
        for (const QLatin1String mark : {QLatin1String("@String("), QLatin1String("@ByteArray(")}) {
            if (piece.startsWith(mark))
                return piece.sliced(mark.size()).chopped(1);
        }
    }
    return piece.startsWith(QLatin1String("@@")) ? piece.sliced(1) : piece;
}

// Half of a pair that UTF-8 cannot hold alone; QSettings would write it as U+FFFD.
bool isLoneSurrogate(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 == text.size() || !text.at(i + 1).isLowSurrogate();
    return c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate());
}

} // namespace

QByteArray encodeIniValue(const QString& text)
{
    // As QSettings marks a text that would read as one of its typed values.
    QString marked = text;
    if (text.contains(QChar::Null))
        marked = QLatin1String("@String(") + text + u')';
    else if (text.startsWith(u'@'))
        marked.prepend(u'@');
    QString escaped;
    bool needsQuotes = false;
    // After a numeric escape a hex digit would read as part of it, so it is escaped too.
    bool escapeHexDigit = false;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const QChar c = marked.at(i);
        const char16_t ch = c.unicode();
        needsQuotes = needsQuotes || ch == u';' || ch == u',' || ch == u'=';
        const bool hexDigit = ch < 0x80 && digitValue(static_cast<char>(ch), 16) >= 0;
        if (const char* named = namedEscapeFor(ch); named && !(escapeHexDigit && hexDigit)) {
            escaped += QLatin1String(named);
            escapeHexDigit = ch == u'\0';
        } else if (ch <= 0x1F || isLoneSurrogate(marked, i) || (escapeHexDigit && hexDigit)) {
            escaped += QLatin1String("\\x") + QString::number(ch, 16);
            escapeHexDigit = true;
        } else {
            escaped += c;
            escapeHexDigit = false;
        }
    }
    if (needsQuotes || escaped.startsWith(u' ') || escaped.endsWith(u' '))
        escaped = u'"' + escaped + u'"';
    return escaped.toUtf8();
}

std::optional<QString> decodeIniValue(QByteArrayView raw, bool* damaged)
{
    const std::optional<QStringList> pieces = ValueReader(raw).read();
    if (damaged)
        *damaged = !pieces;
    if (!pieces)
        return std::nullopt;
    if (pieces->size() == 1)
        return unmarkedText(pieces->front());
    QStringList items;
    for (const QString& piece : *pieces)
        items.append(piece.startsWith(QLatin1String("@@")) ? piece.sliced(1) : piece);
    return items.join(QLatin1String(", "));
}

} // namespace pelgro
