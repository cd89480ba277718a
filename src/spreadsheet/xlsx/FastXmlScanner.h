#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "XlsxLimits.h"

namespace pelgro::xlsx {

class XmlHandler;

// Reads the plain XML that spreadsheet writers produce several times faster than expat:
// UTF-8 elements, attributes, text, the five predefined entities, character references,
// comments and an XML declaration for version 1.0 in UTF-8. It checks what it reads as
// strictly as expat does and gives the handler the same events; on anything else (a
// document type, CDATA, processing instructions, a carriage return in text or a value,
// white space that expat would turn into spaces, non-ASCII names, deep nesting) and on
// anything malformed it gives up, and the part is to be read again by expat, whose
// verdict then stands.
//
// Kept beside expat because it pays: a run of the 300-workbook .xlsx screen takes 0.58 of
// the time it takes with expat alone on 15 processors, and 0.43 on 2 (interleaved runs,
// medians of 11).
//
// The document comes in pieces, as from a stream; only a token cut by the end of a piece
// is kept for the next one, and text is handed on as it is read.
class FastXmlScanner {
public:
    explicit FastXmlScanner(XmlHandler& handler);
    ~FastXmlScanner();
    FastXmlScanner(const FastXmlScanner&) = delete;
    FastXmlScanner& operator=(const FastXmlScanner&) = delete;

    // Room for up to n more bytes of the document, to be filled and passed on to scan().
    char* buffer(std::size_t n);
    // Reads the next n bytes, written to buffer(); last: the document ends with them.
    // Returns false when the scanner gives up, after which it must not be used again; true
    // with last when the document was read to its end. The handler's exceptions pass
    // through.
    bool scan(std::size_t n, bool last);

private:
    // Duplicates are found by comparing every pair; more attributes are left to expat.
    static constexpr std::size_t kMaxAttributes = 64;

    enum class Step : unsigned char { Done, Short, Bad };
    struct Attribute {
        char* name;
        char* nameEnd;
        char* value;
        char* valueEnd;
        bool hasReference;
    };

    bool scanFrom(char* p, char* end, bool last);
    Step declaration(char*& p, char* end);
    Step startTag(char*& p, char* end);
    Step endTag(char*& p, char* end);
    Step comment(char*& p, char* end);
    Step text(char*& p, char* end);
    Step textReference(char*& p, char* end);

    XmlHandler& handler_;
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0; // the first byte not yet read
    std::size_t end_ = 0;
    bool started_ = false;
    bool rootClosed_ = false;
    // Qualified names of the open elements, one after the other, and where each starts.
    std::string openNames_;
    std::array<std::size_t, kMaxXmlDepth> openStarts_{};
    std::size_t depth_ = 0;
    std::array<Attribute, kMaxAttributes> attributes_{};
    std::array<const char*, 2 * kMaxAttributes + 1> attributeArray_{};
};

} // namespace pelgro::xlsx
