#include "FastXmlScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "HexDigit.h"
#include "XmlPartParser.h"

namespace pelgro::xlsx {

namespace {

// A token cut by the end of a piece is read again from its start with the next one, so a
// huge one would cost time in proportion to its square; no workbook has one, and expat
// reads such a part instead.
constexpr std::size_t kMaxKeptBytes = std::size_t{1} << 20;

enum : unsigned char {
    kNameStart = 1,
    kNameChar = 2,
    kSpace = 4,
    kTextPlain = 8,    // text as it stands: no markup, no "]]>", nothing expat would change
    kValuePlain = 16,  // likewise in an attribute value, quotes aside
    kCommentPlain = 32 // likewise in a comment, apart from the dashes
};

constexpr std::array<unsigned char, 256> makeClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int c = 0x20; c < 0x80; ++c) {
        auto& k = classes[static_cast<std::size_t>(c)];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':')
            k |= kNameStart | kNameChar;
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            k |= kNameChar;
        if (c != '<' && c != '&' && c != ']')
            k |= kTextPlain;
        if (c != '<' && c != '&' && c != '"' && c != '\'')
            k |= kValuePlain;
        if (c != '-')
            k |= kCommentPlain;
    }
    classes[' '] |= kSpace;
    classes['\t'] |= kSpace | kCommentPlain;
    classes['\n'] |= kSpace | kCommentPlain;
    classes['\r'] |= kSpace | kCommentPlain;
    // Expat keeps tabs and line feeds in text, but turns carriage returns into line feeds,
    // and all three into spaces in attribute values.
    classes['\t'] |= kTextPlain;
    classes['\n'] |= kTextPlain;
    return classes;
}

constexpr std::array<unsigned char, 256> kClasses = makeClasses();

inline bool is(char c, unsigned char kind)
{
    return (kClasses[static_cast<unsigned char>(c)] & kind) != 0;
}

// One past the name that starts at q, whose first character is a name start.
inline char* afterName(char* q)
{
    do
        ++q;
    while (is(*q, kNameChar));
    return q;
}

inline unsigned char byte(char c)
{
    return static_cast<unsigned char>(c);
}

// A step that stops at *p without finishing its token: the token is cut short when p is
// the end of the data (where the terminator stands), else malformed or beyond the scanner.
inline bool atEnd(const char* p, const char* end)
{
    return p == end;
}

// The length of the UTF-8 character at p, whose first byte is not ASCII: 0 when it is cut
// short by end, -1 when it is malformed or not an XML character.
int utf8Sequence(const char* p, const char* end)
{
    const unsigned char lead = byte(p[0]);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0xC2)
        return -1; // continuation bytes and overlong forms
    if (lead < 0xE0) {
        length = 2;
    } else if (lead < 0xF0) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead < 0xF5) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return -1;
    }
    if (end - p < length)
        return 0;
    const unsigned char second = byte(p[1]);
    if (second < low || second > high)
        return -1;
    for (int i = 2; i < length; ++i) {
        if ((byte(p[i]) & 0xC0) != 0x80)
            return -1;
    }
    if (lead == 0xEF && second == 0xBF && byte(p[2]) >= 0xBE)
        return -1; // U+FFFE and U+FFFF
    return length;
}

bool isXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int encodeUtf8(std::uint32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// The reference whose '&' stands just before p: the UTF-8 length of its character, written
// to out, with consumed set to the bytes up to and including the ';'; 0 when the reference
// is cut short by end, -1 when expat would refuse it (no document type, so no other entity
// is defined).
int reference(const char* p, const char* end, std::size_t& consumed, char* out)
{
    const char* const from = p;
    if (*p == '#') {
        ++p;
        std::uint32_t c = 0;
        const char* digits = p;
        if (*p == 'x') {
            digits = ++p;
            for (int d; (d = hexDigit(static_cast<unsigned char>(*p))) >= 0; ++p) {
                c = c * 16 + static_cast<std::uint32_t>(d);
                if (c > 0x10FFFF)
                    return -1;
            }
        } else {
            for (; *p >= '0' && *p <= '9'; ++p) {
                c = c * 10 + static_cast<std::uint32_t>(*p - '0');
                if (c > 0x10FFFF)
                    return -1;
            }
        }
        if (*p != ';')
            return atEnd(p, end) ? 0 : -1;
        if (p == digits || !isXmlChar(c))
            return -1;
        consumed = static_cast<std::size_t>(p + 1 - from);
        return encodeUtf8(c, out);
    }
    while (is(*p, kNameChar))
        ++p;
    if (*p != ';')
        return atEnd(p, end) ? 0 : -1;
    const std::string_view name(from, static_cast<std::size_t>(p - from));
    if (name == "amp")
        out[0] = '&';
    else if (name == "lt")
        out[0] = '<';
    else if (name == "gt")
        out[0] = '>';
    else if (name == "quot")
        out[0] = '"';
    else if (name == "apos")
        out[0] = '\'';
    else
        return -1;
    consumed = static_cast<std::size_t>(p + 1 - from);
    return 1;
}

// Replaces the references of a value already checked, in place (a character is never
// longer than its reference); returns the new end.
char* decodeReferences(char* from, char* to)
{
    char* out = static_cast<char*>(std::memchr(from, '&', static_cast<std::size_t>(to - from)));
    const char* p = out;
    while (p < to) {
        if (*p == '&') {
            std::size_t consumed = 0;
            char decoded[4];
            const int n = reference(p + 1, to, consumed, decoded);
            p += 1 + consumed;
            out = std::copy_n(decoded, n, out);
        } else {
            *out++ = *p++;
        }
    }
    return out;
}

// Names are short: plain loops beat calls into the C library.
bool sameBytes(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

std::string_view withoutPrefix(const char* name, const char* nameEnd)
{
    const char* p = nameEnd;
    while (p != name && p[-1] != ':')
        --p;
    return std::string_view(p, static_cast<std::size_t>(nameEnd - p));
}

} // namespace

FastXmlScanner::FastXmlScanner(XmlHandler& handler)
    : handler_(handler)
    , data_(new char[64])
    , capacity_(64)
{
    openNames_.reserve(1024);
}

FastXmlScanner::~FastXmlScanner() = default;

char* FastXmlScanner::buffer(std::size_t n)
{
    const std::size_t kept = end_ - begin_;
    if (begin_ > 0) {
        std::memmove(data_.get(), data_.get() + begin_, kept);
        begin_ = 0;
        end_ = kept;
    }
    // One byte more for the terminator that ends every scanning loop.
    if (kept + n + 1 > capacity_) {
        const std::size_t capacity = std::max(kept + n + 1, 2 * capacity_);
        std::unique_ptr<char[]> grown(new char[capacity]);
        std::memcpy(grown.get(), data_.get(), kept);
        data_ = std::move(grown);
        capacity_ = capacity;
    }
    return data_.get() + end_;
}

bool FastXmlScanner::scan(std::size_t n, bool last)
{
    end_ += n;
    char* const base = data_.get();
    // No XML character is NUL, so each loop stops here without a bounds check of its own;
    // the step that meets it then tells the end of the data from a NUL in the document.
    base[end_] = '\0';
    return scanFrom(base + begin_, base + end_, last);
}

bool FastXmlScanner::scanFrom(char* p, char* const end, bool last)
{
    Step step = Step::Done;
    if (!started_) {
        step = declaration(p, end);
        started_ = step == Step::Done;
    }
    while (step == Step::Done) {
        if (depth_ == 0) {
            // Before and after the root element: white space (not reported) and comments.
            while (is(*p, kSpace))
                ++p;
            if (atEnd(p, end))
                step = Step::Short;
            else if (*p != '<')
                return false;
            else if (atEnd(p + 1, end))
                step = Step::Short;
            else if (p[1] == '!')
                step = comment(p, end);
            else if (rootClosed_ || p[1] == '/' || p[1] == '?')
                return false;
            else
                step = startTag(p, end);
        } else if (*p == '<') {
            if (p[1] == '/')
                step = endTag(p, end);
            else if (p[1] == '!')
                step = comment(p, end);
            else if (p[1] == '?')
                return false;
            else
                step = startTag(p, end);
        } else if (*p == '&') {
            step = textReference(p, end);
        } else if (atEnd(p, end)) {
            step = Step::Short;
        } else {
            step = text(p, end);
        }
    }
    if (step == Step::Bad)
        return false;
    begin_ = static_cast<std::size_t>(p - data_.get());
    if (last)
        return atEnd(p, end) && rootClosed_;
    return end_ - begin_ <= kMaxKeptBytes;
}

// The byte order mark and the XML declaration, which may only stand at the very start.
FastXmlScanner::Step FastXmlScanner::declaration(char*& p, char* const end)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    constexpr std::string_view kOpen = "<?xml";
    char* q = p;
    const auto ahead = [&q, end](std::size_t n) {
        return std::string_view(q, std::min(n, static_cast<std::size_t>(end - q)));
    };
    if (ahead(kBom.size()) == kBom)
        q += kBom.size();
    else if (kBom.starts_with(ahead(kBom.size())))
        return Step::Short;
    const std::string_view head = ahead(kOpen.size() + 1);
    if (!head.starts_with(kOpen)) {
        if (kOpen.starts_with(head))
            return Step::Short;
        p = q;
        return Step::Done;
    }
    if (head.size() == kOpen.size())
        return Step::Short;
    if (!is(head.back(), kSpace)) {
        p = q; // a processing instruction such as <?xml-stylesheet, refused later
        return Step::Done;
    }
    const std::string_view all(q, static_cast<std::size_t>(end - q));
    const std::size_t close = all.find("?>");
    if (close == std::string_view::npos)
        return Step::Short;

    // Only the pseudo-attributes real files have, in their order, with the values that need
    // nothing from the parser.
    struct Field {
        std::string_view name;
        std::string_view values[2];
    };
    constexpr Field kFields[] = {
        {"version", {"1.0", "1.0"}},
        {"encoding", {"UTF-8", "utf-8"}},
        {"standalone", {"yes", "no"}},
    };
    std::string_view rest = all.substr(kOpen.size(), close - kOpen.size());
    std::size_t field = 0;
    for (;;) {
        std::size_t spaces = 0;
        while (spaces < rest.size() && is(rest[spaces], kSpace))
            ++spaces;
        rest.remove_prefix(spaces);
        if (rest.empty())
            break;
        if (spaces == 0)
            return Step::Bad;
        while (field < std::size(kFields) && !rest.starts_with(kFields[field].name)) {
            if (field == 0)
                return Step::Bad; // the version comes first
            ++field;
        }
        if (field == std::size(kFields))
            return Step::Bad;
        rest.remove_prefix(kFields[field].name.size());
        if (rest.size() < 2 || rest[0] != '=' || (rest[1] != '"' && rest[1] != '\''))
            return Step::Bad;
        const char quote = rest[1];
        rest.remove_prefix(2);
        const std::size_t closing = rest.find(quote);
        if (closing == std::string_view::npos)
            return Step::Bad;
        const std::string_view value = rest.substr(0, closing);
        if (value != kFields[field].values[0] && value != kFields[field].values[1])
            return Step::Bad;
        rest.remove_prefix(closing + 1);
        ++field;
    }
    if (field == 0)
        return Step::Bad;
    p = q + close + 2;
    return Step::Done;
}

FastXmlScanner::Step FastXmlScanner::startTag(char*& p, char* const end)
{
    char* q = p + 1;
    if (!is(*q, kNameStart))
        return atEnd(q, end) ? Step::Short : Step::Bad;
    char* const name = q;
    q = afterName(q);
    char* const nameEnd = q;

    std::size_t count = 0;
    bool empty = false;
    for (;;) {
        const bool spaced = is(*q, kSpace);
        while (is(*q, kSpace))
            ++q;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q[1] != '>')
                return atEnd(q + 1, end) ? Step::Short : Step::Bad;
            q += 2;
            empty = true;
            break;
        }
        if (!is(*q, kNameStart))
            return atEnd(q, end) ? Step::Short : Step::Bad;
        if (!spaced || count == kMaxAttributes)
            return Step::Bad;
        Attribute& a = attributes_[count];
        a.name = q;
        q = afterName(q);
        a.nameEnd = q;
        while (is(*q, kSpace))
            ++q;
        if (*q != '=')
            return atEnd(q, end) ? Step::Short : Step::Bad;
        ++q;
        while (is(*q, kSpace))
            ++q;
        const char quote = *q;
        if (quote != '"' && quote != '\'')
            return atEnd(q, end) ? Step::Short : Step::Bad;
        a.value = ++q;
        a.hasReference = false;
        for (;;) {
            while (is(*q, kValuePlain))
                ++q;
            const char c = *q;
            if (c == quote)
                break;
            if (c == '"' || c == '\'') {
                ++q;
            } else if (c == '&') {
                std::size_t consumed = 0;
                char decoded[4];
                const int n = reference(q + 1, end, consumed, decoded);
                if (n <= 0)
                    return n == 0 ? Step::Short : Step::Bad;
                q += 1 + consumed;
                a.hasReference = true;
            } else if (byte(c) >= 0x80) {
                const int n = utf8Sequence(q, end);
                if (n <= 0)
                    return n == 0 ? Step::Short : Step::Bad;
                q += n;
            } else {
                // '<', control characters and white space other than spaces, which expat
                // would turn into spaces.
                return atEnd(q, end) ? Step::Short : Step::Bad;
            }
        }
        a.valueEnd = q++;
        const std::size_t length = static_cast<std::size_t>(a.nameEnd - a.name);
        for (std::size_t i = 0; i < count; ++i) {
            const Attribute& b = attributes_[i];
            if (static_cast<std::size_t>(b.nameEnd - b.name) == length &&
                sameBytes(b.name, a.name, length))
                return Step::Bad;
        }
        ++count;
    }
    if (depth_ == openStarts_.size())
        return Step::Bad; // for expat to report

    // The tag is whole and well-formed. Each name and value is followed by markup already
    // read, which makes room for its terminator.
    *nameEnd = '\0';
    for (std::size_t i = 0; i < count; ++i) {
        Attribute& a = attributes_[i];
        *a.nameEnd = '\0';
        *(a.hasReference ? decodeReferences(a.value, a.valueEnd) : a.valueEnd) = '\0';
        attributeArray_[2 * i] = a.name;
        attributeArray_[2 * i + 1] = a.value;
    }
    attributeArray_[2 * count] = nullptr;
    const std::string_view local = withoutPrefix(name, nameEnd);
    p = q;
    if (!empty) {
        openStarts_[depth_++] = openNames_.size();
        openNames_.append(name, static_cast<std::size_t>(nameEnd - name));
    }
    handler_.startElement(local, attributeArray_.data());
    if (empty) {
        handler_.endElement(local);
        rootClosed_ = depth_ == 0;
    }
    return Step::Done;
}

FastXmlScanner::Step FastXmlScanner::endTag(char*& p, char* const end)
{
    char* q = p + 2;
    if (!is(*q, kNameStart))
        return atEnd(q, end) ? Step::Short : Step::Bad;
    char* const name = q;
    q = afterName(q);
    char* const nameEnd = q;
    while (is(*q, kSpace))
        ++q;
    if (*q != '>')
        return atEnd(q, end) ? Step::Short : Step::Bad;
    const std::size_t start = openStarts_[depth_ - 1];
    const std::size_t length = static_cast<std::size_t>(nameEnd - name);
    if (openNames_.size() - start != length || !sameBytes(openNames_.data() + start, name, length))
        return Step::Bad;
    --depth_;
    openNames_.resize(start);
    p = q + 1;
    handler_.endElement(withoutPrefix(name, nameEnd));
    rootClosed_ = depth_ == 0;
    return Step::Done;
}

FastXmlScanner::Step FastXmlScanner::comment(char*& p, char* const end)
{
    if (end - p < 4)
        return Step::Short;
    if (std::memcmp(p, "<!--", 4) != 0)
        return Step::Bad; // a document type, CDATA or worse
    char* q = p + 4;
    for (;;) {
        while (is(*q, kCommentPlain))
            ++q;
        const char c = *q;
        if (c == '-') {
            if (q[1] != '-') {
                if (atEnd(q + 1, end))
                    return Step::Short;
                ++q;
                continue;
            }
            // "--" only ends a comment.
            if (q[2] != '>')
                return atEnd(q + 2, end) ? Step::Short : Step::Bad;
            p = q + 3;
            return Step::Done;
        }
        if (byte(c) < 0x80)
            return atEnd(q, end) ? Step::Short : Step::Bad;
        const int n = utf8Sequence(q, end);
        if (n <= 0)
            return n == 0 ? Step::Short : Step::Bad;
        q += n;
    }
}

FastXmlScanner::Step FastXmlScanner::text(char*& p, char* const end)
{
    char* const from = p;
    Step step = Step::Done;
    for (;;) {
        while (is(*p, kTextPlain))
            ++p;
        const char c = *p;
        if (byte(c) >= 0x80) {
            const int n = utf8Sequence(p, end);
            if (n > 0) {
                p += n;
                continue;
            }
            if (n < 0)
                return Step::Bad;
            step = Step::Short;
        } else if (c == ']') {
            // "]]>" may not stand in text.
            const bool second = p[1] == ']';
            if (second && p[2] == '>')
                return Step::Bad;
            if (!atEnd(p + (second ? 2 : 1), end)) {
                ++p;
                continue;
            }
            step = Step::Short;
        } else if (c != '<' && c != '&' && !atEnd(p, end)) {
            return Step::Bad; // control characters, carriage returns, a NUL
        }
        break;
    }
    if (p != from)
        handler_.characters(std::string_view(from, static_cast<std::size_t>(p - from)));
    return step;
}

FastXmlScanner::Step FastXmlScanner::textReference(char*& p, char* const end)
{
    std::size_t consumed = 0;
    char decoded[4];
    const int n = reference(p + 1, end, consumed, decoded);
    if (n <= 0)
        return n == 0 ? Step::Short : Step::Bad;
    p += 1 + consumed;
    handler_.characters(std::string_view(decoded, static_cast<std::size_t>(n)));
    return Step::Done;
}

} // namespace pelgro::xlsx
