// Fuzz target: the fast XML scanner against expat. The input is one XML part. Wherever the
// scanner reads it to the end, whole or cut into pieces, expat must accept it as well and
// give the same events; and whatever the scanner gives up on must come out of parseXmlPart
// exactly as it does from expat alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <expat.h>

#include "spreadsheet/WorkbookFormatError.h"
#include "spreadsheet/xlsx/FastXmlScanner.h"
#include "spreadsheet/xlsx/XmlPartParser.h"
#include "spreadsheet/xlsx/ZipPackage.h"
#include "FuzzSupport.h"
#include "StoredZip.h"

namespace {

using namespace pelgro;
using namespace pelgro::xlsx;

// All events in one text, a text's pieces joined.
class Recorder final : public XmlHandler {
public:
    explicit Recorder(bool restartable)
        : restartable_(restartable)
    {
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        events += "\n<";
        events += name;
        for (const char** a = attributes; *a; a += 2) {
            events += " [";
            events += a[0];
            events += "]=[";
            events += a[1];
            events += "]";
        }
        events += ">";
        inText_ = false;
    }
    void endElement(std::string_view name) override
    {
        events += "\n</";
        events += name;
        events += ">";
        inText_ = false;
    }
    void characters(std::string_view text) override
    {
        if (!inText_)
            events += "\ntext ";
        inText_ = true;
        events += text;
    }
    bool canRestart() const override { return restartable_; }
    void restart() override
    {
        events.clear();
        inText_ = false;
    }

    std::string events;

private:
    bool restartable_;
    bool inText_ = false;
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<Recorder*>(data)->startElement(localName(name), attributes);
}

void XMLCALL onEnd(void* data, const XML_Char* name)
{
    static_cast<Recorder*>(data)->endElement(localName(name));
}

void XMLCALL onText(void* data, const XML_Char* text, int length)
{
    static_cast<Recorder*>(data)->characters(
        std::string_view(text, static_cast<std::size_t>(length)));
}

struct ParserDeleter {
    void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

// Expat's events, or nothing when it refuses the document.
bool expatEvents(const std::string& xml, std::string& events)
{
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    Recorder recorder(false);
    XML_SetUserData(parser.get(), &recorder);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    const bool ok = XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) ==
                    XML_STATUS_OK;
    events = recorder.events;
    return ok;
}

bool scannerEvents(const std::string& xml, std::size_t piece, std::string& events)
{
    Recorder recorder(true);
    FastXmlScanner scanner(recorder);
    for (std::size_t at = 0; at < xml.size(); at += piece) {
        const std::size_t n = std::min(piece, xml.size() - at);
        xml.copy(scanner.buffer(n), n, at);
        if (!scanner.scan(n, false))
            return false;
    }
    scanner.buffer(0);
    if (!scanner.scan(0, true))
        return false;
    events = recorder.events;
    return true;
}

std::string parsedOutcome(ZipPackage& package, bool restartable)
{
    Recorder recorder(restartable);
    try {
        parseXmlPart(package, "part.xml", recorder);
        return recorder.events + "\nread to the end";
    } catch (const WorkbookFormatError& e) {
        return recorder.events + "\nerror " + e.what();
    }
}

QString shown(const std::string& text)
{
    return QString::fromUtf8(text.data(),
                             static_cast<qsizetype>(std::min<std::size_t>(text.size(), 2000)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::prepareEnvironment();
    const std::string xml(reinterpret_cast<const char*>(data), size);

    std::string reference;
    const bool expatAccepts = expatEvents(xml, reference);
    // Small pieces cut tokens at every kind of place; for long inputs they stay long
    // enough that re-reading a cut token costs little.
    const std::size_t piece = std::max<std::size_t>(1 + size % 13, size / 64);
    int acceptances = 0;
    for (const std::size_t n : {std::max<std::size_t>(size, 1), piece}) {
        std::string events;
        const bool accepted = scannerEvents(xml, n, events);
        acceptances += accepted ? 1 : 0;
        if (accepted && !expatAccepts)
            fuzz::fuzzFailure(QStringLiteral("the scanner accepts what expat refuses (pieces of "
                                             "%1)")
                                  .arg(n));
        if (accepted && events != reference)
            fuzz::fuzzFailure(QStringLiteral("the scanner's events (pieces of %1):%2\ndiffer "
                                             "from expat's:%3")
                                  .arg(n)
                                  .arg(shown(events), shown(reference)));
    }
    // Far below the longest token the scanner keeps, where the cut can matter.
    if (acceptances == 1)
        fuzz::fuzzFailure(QStringLiteral("the scanner reads the input whole or in pieces of %1, "
                                         "not both")
                              .arg(piece));

    const QByteArray zip =
        fuzz::storedZip({{"part.xml", QByteArray(xml.data(), static_cast<qsizetype>(xml.size()))}});
    ZipPackage package(zip);
    const std::string fast = parsedOutcome(package, true);
    const std::string slow = parsedOutcome(package, false);
    if (fast != slow)
        fuzz::fuzzFailure(QStringLiteral("parseXmlPart with the scanner:%1\ndiffers from expat "
                                         "alone:%2")
                              .arg(shown(fast), shown(slow)));
    return 0;
}
