#include "XmlPartParser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include <expat.h>

#include "../WorkbookFormatError.h"
#include "FastXmlScanner.h"
#include "XlsxLimits.h"
#include "ZipPackage.h"

namespace pelgro::xlsx {

namespace {

// Expat is C: exceptions must not cross it, so each callback parks its exception here and
// stops the parser, and the loop rethrows it once expat has returned.
struct ParseState {
    XML_Parser parser;
    XmlHandler& handler;
    const std::string& partName;
    int depth = 0;
    std::exception_ptr failure;

    void fail(std::exception_ptr e)
    {
        if (!failure)
            failure = std::move(e);
        XML_StopParser(parser, XML_FALSE);
    }
};

QString where(const ParseState& state)
{
    // In one pass: a "%1" in the part's name must stay as it is.
    return QStringLiteral("the part %1 (line %2)")
        .arg(QString::fromStdString(state.partName),
             QString::number(XML_GetCurrentLineNumber(state.parser)));
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.failure)
        return;
    try {
        if (++state.depth > kMaxXmlDepth)
            throw WorkbookFormatError(QStringLiteral("%1 nests elements deeper than %2 levels.")
                                          .arg(where(state), QString::number(kMaxXmlDepth)));
        state.handler.startElement(localName(name), attributes);
    } catch (...) {
        state.fail(std::current_exception());
    }
}

void XMLCALL onEnd(void* data, const XML_Char* name)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.failure)
        return;
    try {
        --state.depth;
        state.handler.endElement(localName(name));
    } catch (...) {
        state.fail(std::current_exception());
    }
}

void XMLCALL onText(void* data, const XML_Char* text, int length)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.failure)
        return;
    try {
        state.handler.characters(std::string_view(text, static_cast<std::size_t>(length)));
    } catch (...) {
        state.fail(std::current_exception());
    }
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    auto& state = *static_cast<ParseState*>(data);
    state.fail(std::make_exception_ptr(WorkbookFormatError(
        QStringLiteral("%1 holds a document type declaration, which workbook parts never do.")
            .arg(where(state)))));
}

struct ParserDeleter {
    void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

void parseWithExpat(ZipPartStream& stream, const std::string& partName, XmlHandler& handler)
{
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (!parser)
        throw std::bad_alloc();
    ParseState state{parser.get(), handler, partName, 0, nullptr};
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);

    std::uint64_t fed = 0;
    std::size_t chunk = kXmlChunkBytes;
    for (;;) {
        void* buffer = XML_GetBuffer(parser.get(), static_cast<int>(chunk));
        if (!buffer)
            throw std::bad_alloc();
        const std::size_t n = stream.read(static_cast<char*>(buffer), chunk);
        const bool last = n == 0;
        const XML_Status status =
            XML_ParseBuffer(parser.get(), static_cast<int>(n), last ? XML_TRUE : XML_FALSE);
        if (state.failure)
            std::rethrow_exception(state.failure);
        if (status != XML_STATUS_OK) {
            const XML_Error code = XML_GetErrorCode(parser.get());
            throw WorkbookFormatError(QStringLiteral("%1 is not well-formed XML (column %2: %3).")
                                          .arg(where(state))
                                          .arg(XML_GetCurrentColumnNumber(parser.get()))
                                          .arg(QString::fromUtf8(XML_ErrorString(code))));
        }
        if (last)
            return;
        // Outside its callbacks expat stands just past the last event it gave: what lies
        // beyond is the unfinished markup it holds, to be tokenized again with the next
        // chunk. A chunk as large as that keeps the work of a long tag in proportion.
        fed += n;
        const XML_Index parsed = XML_GetCurrentByteIndex(parser.get());
        const std::uint64_t pending = parsed >= 0 ? fed - static_cast<std::uint64_t>(parsed) : 0;
        if (pending > kMaxXmlTagBytes)
            throw WorkbookFormatError(
                QStringLiteral("%1 holds a tag longer than %2 MiB, which workbook parts never do.")
                    .arg(where(state), QString::number(kMaxXmlTagBytes >> 20)));
        chunk = std::max(kXmlChunkBytes, static_cast<std::size_t>(pending));
    }
}

// False when the scanner gives up. The handler's exceptions pass through: the scanner
// accepts only what expat accepts, so expat would have given the same events up to there.
bool scanQuickly(ZipPartStream& stream, XmlHandler& handler)
{
    FastXmlScanner scanner(handler);
    for (;;) {
        char* buffer = scanner.buffer(kXmlChunkBytes);
        std::size_t n = 0;
        try {
            n = stream.read(buffer, kXmlChunkBytes);
        } catch (const WorkbookFormatError&) {
            // Expat may find the XML malformed before it gets this far; reading the part
            // again, it reaches this error where it would have.
            return false;
        }
        const bool last = n == 0;
        if (!scanner.scan(n, last))
            return false;
        if (last)
            return true;
    }
}

} // namespace

std::string_view localName(const char* qualifiedName)
{
    const char* colon = std::strrchr(qualifiedName, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(qualifiedName);
}

const char* findAttribute(const char** attributes, std::string_view name)
{
    for (const char** a = attributes; *a; a += 2) {
        if (localName(*a) == name)
            return a[1];
    }
    return nullptr;
}

void parseXmlPart(ZipPackage& package, const std::string& partName, XmlHandler& handler)
{
    ZipPartStream stream(package, partName);
    if (handler.canRestart()) {
        if (scanQuickly(stream, handler))
            return;
        handler.restart();
        stream.rewind();
    }
    parseWithExpat(stream, partName, handler);
}

} // namespace pelgro::xlsx
