/*
 * Turns the bytes of an INI settings file into ordered sections and entries, and back into bytes.
 * parse cuts the input into lines for readLine, which passes headers to readHeader and key lines
 * to readEntry; the first damaged line ends the parse with no document. An entry carries both its
 * raw bytes, which toBytes writes out, and its decoded text, which lookups return. Vectors keep
 * the order while hashes map names to positions in them, so whatever moves an element must also
 * correct the hash.
 */
#include "IniDocument.h"

#include "IniValue.h"

namespace pelgro {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isAsciiLetterOrDigit(char16_t ch)
{
    // QChar's own letter test would also accept letters such as 'é', which have to be escaped
    // here.
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9');
}

// Section and key names: '/' becomes '\', and everything but ASCII letters, digits, '_',
// '-' and '.' becomes %XX, or %UXXXX above U+00FF.
void appendEscapedName(const QString& name, QByteArray& out)
{
    for (const QChar c : name) {
        const char16_t ch = c.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if (isAsciiLetterOrDigit(ch) || ch == u'_' || ch == u'-' || ch == u'.') {
            out += static_cast<char>(ch);
        } else {
            out += ch <= 0xFF ? "%" : "%U";
            // Four bits make one hex digit, highest first: a space (0x20) becomes %20, while
            // U+20AC starts at shift 12 and becomes %U20AC.
            for (int shift = ch <= 0xFF ? 4 : 12; shift >= 0; shift -= 4)
                out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
}

// The reverse, as lenient as QSettings: a '%' that starts no escape stands for itself.
QString unescapedName(QByteArrayView escaped)
{
    const QString text = decodedUtf8(escaped);
    QString name;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'\\') {
            name += u'/';
            ++i;
            continue;
        }
        if (text.at(i) == u'%' && i + 1 < text.size()) {
            const bool wide = text.at(i + 1) == u'U';
            // In "Last%20Path" the '%' is at 4, so two digits are read from 5 and the scan goes on
            // at 7. When the text ends too soon or the digits are not hex, the '%' is copied below
            // and the scan moves on by one.
            const qsizetype first = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            bool ok = false;
            if (first + digits <= text.size()) {
                const ushort code = QStringView(text).sliced(first, digits).toUShort(&ok, 16);
                if (ok) {
                    name += QChar(code);
                    i = first + digits;
                    continue;
                }
            }
        }
        name += text.at(i++);
    }
    return name;
}

// UTF-8 without control characters but the tab, as QSettings and we write every line.
bool isCleanText(QByteArrayView line)
{
    for (const char ch : line) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass for control characters without the cast.
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t')
            return false;
    }
    return line.isValidUtf8();
}

// Where a line's value ends: at a ';' outside quotes, which starts a comment, or at the
// end of the line; -1 when a quote is left open.
qsizetype valueEnd(QByteArrayView line, qsizetype from)
{
    bool inQuotes = false;
    for (qsizetype i = from; i < line.size(); ++i) {
        // Skipping the escaped character keeps \" from opening or closing a quote. A backslash at
        // the very end passes here and is refused later by decodeIniValue.
        if (line.at(i) == '\\')
            ++i;
        else if (line.at(i) == '"')
            inQuotes = !inQuotes;
        else if (line.at(i) == ';' && !inQuotes)
            return i;
    }
    return inQuotes ? -1 : line.size();
}

} // namespace

std::optional<IniDocument> IniDocument::parse(QByteArrayView bytes, int* damagedLine)
{
    // A byte order mark left in place would hide the '[' of a header on the first line.
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes = bytes.sliced(3);
    IniDocument document;
    std::size_t current = 0;
    qsizetype start = 0;
    for (int number = 1; start < bytes.size(); ++number) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        if (!document.readLine(bytes.sliced(start, end - start), current)) {
            if (damagedLine)
                *damagedLine = number;
            return std::nullopt;
        }
        // CR LF is one line break. Taken as two, it would add a blank line and make the number in
        // damagedLine too high.
        const bool crlf =
            end + 1 < bytes.size() && bytes.at(end) == '\r' && bytes.at(end + 1) == '\n';
        start = end + (crlf ? 2 : 1);
    }
    return document;
}

bool IniDocument::readLine(QByteArrayView line, std::size_t& current)
{
    if (!isCleanText(line))
        return false;
    // Spaces at the end may belong to the value, as QSettings reads it.
    while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t'))
        line = line.sliced(1);
    if (line.isEmpty() || line.startsWith(';'))
        return true;
    if (line.startsWith('['))
        return readHeader(line, current);
    // Until a header has been read, current is 0 and points at nothing, so a key line there counts
    // as damage.
    return !sections_.empty() && readEntry(line, sections_[current]);
}

// A section given twice is one section, as QSettings reads it.
bool IniDocument::readHeader(QByteArrayView line, std::size_t& current)
{
    // The first ']' closes the header, since toBytes writes one inside a name as %5D.
    const qsizetype close = line.indexOf(']');
    if (close < 0)
        return false;
    const QByteArrayView rest = line.sliced(close + 1).trimmed();
    const QString name = unescapedName(line.sliced(1, close - 1).trimmed());
    if (name.isEmpty() || !(rest.isEmpty() || rest.startsWith(';')))
        return false;
    current = sectionPosition(name);
    return true;
}

bool IniDocument::readEntry(QByteArrayView line, Section& section)
{
    // Later '=' signs belong to the value; one inside a key is written as %3D.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return false;
    const QByteArrayView key = line.first(equals).trimmed();
    if (key.isEmpty() || key.contains('"') || key.contains(';'))
        return false;
    const qsizetype end = valueEnd(line, equals + 1);
    if (end < 0)
        return false;
    Entry entry{unescapedName(key), line.sliced(equals + 1, end - equals - 1).toByteArray(), {}};
    bool damaged = false;
    // An empty result alone is no sign of damage, because "@Invalid()" gives one too; hence the
    // separate flag.
    entry.text = decodeIniValue(entry.raw, &damaged);
    if (damaged)
        return false;
    store(section, std::move(entry));
    return true;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    for (const Section& s : sections_) {
        // A header without entries is accepted by parse but not written back.
        if (s.entries.empty())
            continue;
        if (!out.isEmpty())
            out += '\n';
        out += '[';
        appendEscapedName(s.name, out);
        out += "]\n";
        for (const Entry& entry : s.entries) {
            appendEscapedName(entry.key, out);
            out += '=';
            out += entry.raw;
            out += '\n';
        }
    }
    return out;
}

bool IniDocument::contains(const QString& section, const QString& key) const
{
    return find(section, key) != nullptr;
}

std::optional<QString> IniDocument::text(const QString& section, const QString& key) const
{
    const Entry* entry = find(section, key);
    // Callers that must tell an absent key from one holding no value need contains.
    return entry ? entry->text : std::nullopt;
}

void IniDocument::setText(const QString& section, const QString& key, const QString& text)
{
    // The raw form is made here, so toBytes never has to encode a value.
    store(sections_[sectionPosition(section)], Entry{key, encodeIniValue(text), text});
}

bool IniDocument::remove(const QString& section, const QString& key)
{
    const auto s = positions_.constFind(section);
    if (s == positions_.constEnd())
        return false;
    Section& found = sections_[*s];
    const auto e = found.positions.constFind(key);
    if (e == found.positions.constEnd())
        return false;
    // Later entries move down by one: with a, b, c, removing b takes c from 2 to 1. The positions
    // are therefore rebuilt from the vector.
    found.entries.erase(found.entries.begin() + static_cast<std::ptrdiff_t>(*e));
    found.positions.clear();
    for (std::size_t i = 0; i < found.entries.size(); ++i)
        found.positions.insert(found.entries[i].key, i);
    if (found.entries.empty()) {
        // From here on found no longer refers to the removed section and must not be used.
        sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(*s));
        positions_.clear();
        for (std::size_t i = 0; i < sections_.size(); ++i)
            positions_.insert(sections_[i].name, i);
    }
    return true;
}

// Finds the section or adds an empty one. The result is an index because adding may move the
// vector's elements, which would break a reference held from before.
std::size_t IniDocument::sectionPosition(const QString& name)
{
    const auto found = positions_.constFind(name);
    if (found != positions_.constEnd())
        return *found;
    sections_.push_back(Section{name, {}, {}});
    positions_.insert(name, sections_.size() - 1);
    return sections_.size() - 1;
}

// Names are compared with case. The pointer holds only until the document is next changed.
const IniDocument::Entry* IniDocument::find(const QString& section, const QString& key) const
{
    const auto s = positions_.constFind(section);
    if (s == positions_.constEnd())
        return nullptr;
    const Section& found = sections_[*s];
    const auto e = found.positions.constFind(key);
    return e == found.positions.constEnd() ? nullptr : &found.entries[*e];
}

// A key given twice keeps its first place and its last value, as QSettings reads it.
void IniDocument::store(Section& section, Entry entry)
{
    const auto found = section.positions.constFind(entry.key);
    if (found != section.positions.constEnd()) {
        section.entries[*found] = std::move(entry);
        return;
    }
    // The position must be recorded first: the size is still the new entry's index, and the move
    // below takes the key away.
    section.positions.insert(entry.key, section.entries.size());
    section.entries.push_back(std::move(entry));
}

} // namespace pelgro
