// The fast scanner against expat: on what it reads it must give exactly expat's events, and
// whatever it gives up on must come out of parseXmlPart exactly as expat alone has it.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spreadsheet/SharedStringTable.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "spreadsheet/Worksheet.h"
#include "spreadsheet/xlsx/FastXmlScanner.h"
#include "spreadsheet/xlsx/XlsxLimits.h"
#include "spreadsheet/xlsx/XlsxSharedStrings.h"
#include "spreadsheet/xlsx/XlsxSheetParser.h"
#include "spreadsheet/xlsx/XmlPartParser.h"
#include "spreadsheet/xlsx/ZipPackage.h"
#include "XlsxTestSupport.h"

namespace pelgro::xlsx {
namespace {

using Events = std::vector<std::string>;

// Writes the events down one per line, joining the pieces of a text as a handler does.
class Recorder final : public XmlHandler {
public:
    // The flag is what canRestart() answers, so it picks the route that parseXmlPart takes with
    // this recorder.
    explicit Recorder(bool restartable)
        : restartable_(restartable)
    {
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        std::string event = "<" + std::string(name);
        // The attributes come as alternating names and values ended by a null pointer, hence the
        // step of two. For <a b="1"> the event becomes "<a [b]=[1]>".
        for (const char** a = attributes; *a; a += 2)
            event += " [" + std::string(a[0]) + "]=[" + std::string(a[1]) + "]";
        events.push_back(event + ">");
    }
    void endElement(std::string_view name) override
    {
        events.push_back("</" + std::string(name) + ">");
    }
    void characters(std::string_view text) override
    {
        // A parser may split one text wherever it likes, at a buffer's end or around a reference.
        // Appending to a text event that is still last keeps the record free of those splits: "x"
        // and then "y" give "text xy". Element events start with "<", so they cannot be taken for
        // a text.
        if (events.empty() || events.back().rfind("text ", 0) != 0)
            events.emplace_back("text ");
        events.back() += text;
    }
    bool canRestart() const override { return restartable_; }
    // Drops what the scanner delivered before it gave up, so that the events left at the end come
    // from expat's pass alone. The counter survives, which lets the tests see which route was
    // taken.
    void restart() override
    {
        events.clear();
        ++restarts;
    }

    Events events;
    int restarts = 0;

private:
    bool restartable_;
};

// Compared as a whole: for a document that fails, both routes must give the same events before the
// failure and the same message, not merely fail.
struct Outcome {
    Events events;
    std::string error; // empty: the part was read to its end

    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show both outcomes when a
// comparison fails.
void PrintTo(const Outcome& outcome, std::ostream* os)
{
    for (const std::string& e : outcome.events)
        *os << "\n  " << e;
    *os << "\n  error: " << outcome.error;
}

const std::string kSheetPath = "xl/worksheets/sheet1.xml";

// Through parseXmlPart: expat alone for a handler that cannot restart, else the scanner
// with expat behind it.
Outcome parsed(const std::string& xml, bool restartable, int* restarts = nullptr)
{
    const QByteArray zip = xlsxtest::zipParts({{kSheetPath, QByteArray::fromStdString(xml)}});
    ZipPackage package(zip);
    Recorder recorder(restartable);
    Outcome outcome;
    try {
        parseXmlPart(package, kSheetPath, recorder);
    } catch (const WorkbookFormatError& e) {
        outcome.error = e.what();
    }
    // Copied after the catch, so the events delivered before an error are kept as well.
    outcome.events = recorder.events;
    if (restarts)
        *restarts = recorder.restarts;
    return outcome;
}

Outcome expat(const std::string& xml)
{
    return parsed(xml, false);
}

// The scanner alone, fed in pieces of the given sizes in turn (the last size repeating);
// nothing when it gives up.
std::optional<Events> scanned(const std::string& xml, const std::vector<std::size_t>& pieces)
{
    Recorder recorder(true);
    FastXmlScanner scanner(recorder);
    std::size_t at = 0;
    for (std::size_t i = 0; at < xml.size(); ++i) {
        // The index stops at the last entry, which makes that size repeat, and the size is cut to
        // what is left. With sizes 4 and 10 a document of 10 bytes goes in as 4 and 6. The list
        // must not be empty, and its last size must not be zero, or the loop would not advance.
        const std::size_t n = std::min(pieces[std::min(i, pieces.size() - 1)], xml.size() - at);
        // Each piece takes three steps in this order: ask the scanner for room, fill it, then have
        // exactly that many bytes scanned.
        xml.copy(scanner.buffer(n), n, at);
        at += n;
        if (!scanner.scan(n, false))
            return std::nullopt;
    }
    // The end is announced by an empty last piece. Only then is it certain that "<a>" stays
    // unclosed, and an empty document, which skips the loop, is judged here alone.
    scanner.buffer(0);
    if (!scanner.scan(0, true))
        return std::nullopt;
    return recorder.events;
}

// Every way of cutting a document that a test tries: whole, in small even pieces and in
// two pieces at every position.
std::vector<std::vector<std::size_t>> cuts(const std::string& xml)
{
    // The first entry exceeds the document, so it goes in whole. The others give even pieces of 1,
    // 2, 3 and 7 bytes.
    std::vector<std::vector<std::size_t>> all = {{xml.size() + 1}, {1}, {2}, {3}, {7}};
    // Cuts after each byte but the last, so a boundary falls inside every tag, reference and
    // multi-byte character. The second size is larger than the rest of the document, and scanned()
    // shortens it. For "<a/>" this adds three cuts to the five above.
    for (std::size_t at = 1; at < xml.size(); ++at)
        all.push_back({at, xml.size()});
    return all;
}

std::string cutText(const std::vector<std::size_t>& pieces)
{
    std::string text;
    for (std::size_t n : pieces)
        text += std::to_string(n) + " ";
    return text;
}

// Must stay above kSheet and kAccepted, which copy it while they are initialised: constants in one
// source file are set up from top to bottom.
const std::string kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// A small sheet with a gap at row 2 and with inline, numeric and shared string cells. The \r\n
// after the declaration lies outside the root element, where it is no text; inside an element the
// scanner gives up on it.
const std::string kSheet =
    kDeclaration + "\r\n" +
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<dimension ref="A1:C3"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
    R"(<sheetData><row r="1" spans="1:3"><c r="A1" t="inlineStr"><is><t>Plate</t></is></c>)"
    R"(<c r="B1" s="1"><v>37000.5</v></c></row><row r="3"><c r="A3" t="n"><v>101</v></c>)"
    R"(<c r="B3" t="inlineStr"><is><t>A01</t></is></c><c r="C3" t="s"><v>0</v></c></row>)"
    R"(</sheetData><pageMargins left="0.7" right="0.7"/></worksheet>)";

// Documents the scanner reads itself.
const std::vector<std::string> kAccepted = {
    kSheet,
    "<a/>",
    "<a></a>",
    "<a>text</a>",
    "<x:c r=\"A1\" x:t='n'><x:v>1</x:v></x:c>",
    "<a b='1' c=\"2\" d='say \"hi\"' e=\"it's\"/>",
    "<a b = \"1\"\n\tc=\"2\" />",
    "<a\r\nb=\"1\"></a\n>",
    "<a b=\"\"/>",
    "<a>&amp;&lt;&gt;&quot;&apos;&#65;&#x41;&#x4a;</a>",
    "<a b=\"x&amp;y&lt;&#60;&#x10FFFF;&#233;&#9;&#10;&#13;\"/>",
    "<a>&#13;&#xD;&#9;&#x0000041;&#0065;</a>",
    "<a>\n  <b>1</b>\n  <c> </c>\t\n</a>",
    "<a> &amp; </a>",
    "<a>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD \xC2\x80</a>",
    "<a b=\"caf\xC3\xA9\"/>",
    "<a>\xEF\xB7\x90 \xF4\x8F\xBF\xBF \xF0\x9F\xBF\xBE</a>",
    "<a b=\"]]>\"/>",
    "<a><!-->--><!--->--></a>",
    "<a>]] ] ]> ]</a>",
    "<a>x > y</a>",
    "<a b=\">\"/>",
    "<a>\x7F</a>",
    kDeclaration + "<a/>",
    "<?xml version='1.0'?><a/>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>",
    "<?xml version=\"1.0\" standalone=\"no\" ?><a/>",
    "\xEF\xBB\xBF" + kDeclaration + "<a/>",
    "\xEF\xBB\xBF<a/>",
    "<!-- before --><a><!-- in - side -->x<!---->y</a><!-- after -->\n",
    "<a><!-- caf\xC3\xA9 \r\n --></a>",
    " \r\n\t<a/> \r\n\t",
    "<_:a.b-c d:e-f.g=\"1\"/>",
    "<:a/>",
    "<a:/>",
    "<a x:b=\"1\" y:b=\"2\" b=\"3\"/>",
    "<a xmlns=\"u\" xmlns:x=\"v\" xml:space=\"preserve\"/>",
    "<t xml:space=\"preserve\">  two  spaces  </t>",
};

// Documents the scanner gives up on: malformed ones, and well-formed ones beyond it.
const std::vector<std::string> kGivenUp = {
    "",
    "   ",
    "<a>",
    "<a></b>",
    "<a><b></a></b>",
    "<a></a><b/>",
    "<a/>junk",
    "junk<a/>",
    "<a b=\"1\" b=\"2\"/>",
    "<a x:b=\"1\" x:b=\"2\"/>",
    "<a b=\"1\"c=\"2\"/>",
    "<a b=1/>",
    "<a b/>",
    "<a b=\"1'/>",
    "<a b=\"<\"/>",
    "<a b=\"x\ty\"/>",
    "<a b=\"x\ny\"/>",
    "<a b=\"x\ry\"/>",
    "<a/ >",
    "<a>&bogus;</a>",
    "<a>&amp</a>",
    "<a>&#;</a>",
    "<a>&#x;</a>",
    "<a>&#X41;</a>",
    "<a>&#0;</a>",
    "<a>&#1;</a>",
    "<a>&#xD800;</a>",
    "<a>&#xFFFE;</a>",
    "<a>&#x110000;</a>",
    "<a>&#99999999999;</a>",
    "<a b=\"&#0;\"/>",
    "<a>]]></a>",
    "<a>\x01</a>",
    "<a>\x0C</a>",
    std::string("<a>\0</a>", 8),
    "<a>\xC0\xAF</a>",
    "<a>\xC3</a>",
    "<a>\x80</a>",
    "<a>\xED\xA0\x80</a>",
    "<a>\xEF\xBF\xBE</a>",
    "<a>\xF4\x90\x80\x80</a>",
    "<a b=\"\xEF\xBF\xBF\"/>",
    "<a><!--\xEF\xBF\xBE--></a>",
    "<a>\xFF</a>",
    "<a b=\"\xC3\"/>",
    "<caf\xC3\xA9/>",
    "<1a/>",
    "<-a/>",
    "<a>line\r\nend</a>",
    "<a>\r</a>",
    "<a><![CDATA[x]]></a>",
    "<!DOCTYPE a><a/>",
    "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
    "<a><?pi x?></a>",
    "<?pi x?><a/>",
    "<a/><?pi x?>",
    " <?xml version=\"1.0\"?><a/>",
    "<a/><?xml version=\"1.0\"?>",
    "<?xml version=\"1.1\"?><a/>",
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>",
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
    "<?xml encoding=\"UTF-8\"?><a/>",
    "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>",
    "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>",
    "<?xml version=\"1.0\"?>",
    "<?xml-stylesheet href=\"s\"?><a/>",
    "<a><!-- a -- b --></a>",
    "<a><!-- a ---></a>",
    "<a><!-- \x01 --></a>",
    "<a><!- x --></a>",
    "\xEF\xBB<a/>",
    "</a>",
    "<a></a ",
    "<a>&#x41",
};

TEST(FastXmlScanner, GivesExpatsEventsHowEverTheDocumentIsCut)
{
    for (const std::string& xml : kAccepted) {
        SCOPED_TRACE(xml);
        const Outcome reference = expat(xml);
        // Makes sure that expat read the document to its end; otherwise the pieces would be
        // compared with the events of a failed parse.
        ASSERT_EQ(reference.error, "");
        for (const auto& pieces : cuts(xml)) {
            const std::optional<Events> events = scanned(xml, pieces);
            ASSERT_TRUE(events) << "gave up, pieces " << cutText(pieces);
            ASSERT_EQ(*events, reference.events) << "pieces " << cutText(pieces);
        }
    }
}

// Giving up counts at whichever piece it happens, including the empty last one, since scanned()
// returns nothing in each case.
TEST(FastXmlScanner, GivesUpOnWhatItDoesNotReadHowEverTheDocumentIsCut)
{
    for (const std::string& xml : kGivenUp) {
        SCOPED_TRACE(xml);
        for (const auto& pieces : cuts(xml))
            ASSERT_FALSE(scanned(xml, pieces)) << "pieces " << cutText(pieces);
    }
}

TEST(FastXmlScanner, WhatItGivesUpOnEndsAsExpatHasIt)
{
    for (const std::string& xml : kGivenUp) {
        SCOPED_TRACE(xml);
        int restarts = 0;
        EXPECT_EQ(parsed(xml, true, &restarts), expat(xml));
        // Equal outcomes alone would not show that the scanner had been tried. One restart does:
        // it began, gave up, and the handler was reset once before expat took over.
        EXPECT_EQ(restarts, 1);
    }
    // Some of these are well-formed, and expat reads them to the end.
    EXPECT_EQ(expat("<a>line\r\nend</a>").events, (Events{"<a>", "text line\nend", "</a>"}));
    // XML turns a literal tab in an attribute value into a space. A tab written as &#9; stays a
    // tab, and the scanner reads that form itself.
    EXPECT_EQ(expat("<a b=\"x\ty\"/>").events, (Events{"<a [b]=[x y]>", "</a>"}));
    // Text in a CDATA section reaches the handler as ordinary characters, with its "<" taken
    // literally.
    EXPECT_EQ(expat("<a><![CDATA[x<y]]></a>").events, (Events{"<a>", "text x<y", "</a>"}));
}

TEST(FastXmlScanner, ReadsWhatItCanWithoutExpat)
{
    for (const std::string& xml : kAccepted) {
        SCOPED_TRACE(xml);
        int restarts = 0;
        EXPECT_EQ(parsed(xml, true, &restarts), expat(xml));
        // This is the check that expat was not needed. The comparison above would pass just as
        // well if the scanner had given up and expat had done the work.
        EXPECT_EQ(restarts, 0);
    }
}

// A depth of 2 gives "<a><a></a></a>", so the depth counts the root element too.
std::string nested(int depth)
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    return xml;
}

TEST(FastXmlScanner, LeavesTooDeepNestingToExpat)
{
    // The limit itself is still within the scanner's reach; one level more is not, and expat's
    // route then reports the error.
    EXPECT_TRUE(scanned(nested(kMaxXmlDepth), {4096}));
    EXPECT_FALSE(scanned(nested(kMaxXmlDepth + 1), {4096}));
    const Outcome outcome = parsed(nested(kMaxXmlDepth + 1), true);
    EXPECT_EQ(outcome, expat(nested(kMaxXmlDepth + 1)));
    // The number is spelled out here, so a change to the limit that shows in the message must be
    // made here as well.
    EXPECT_NE(outcome.error.find("deeper than 256 levels"), std::string::npos) << outcome.error;
}

// The attribute value, the text and the comment are each far longer than a piece of 4096 bytes:
// the value alone fills nearly 49 of them. The scanner has to carry an unfinished token from one
// piece to the next without losing or repeating bytes.
TEST(FastXmlScanner, CarriesLongTokensAcrossPieces)
{
    const std::string value(200000, 'v');
    const std::string text(300000, 't');
    const std::string xml = "<a b=\"" + value + "\">" + text + "<!--" + value + "--></a>";
    const Outcome reference = expat(xml);
    for (std::size_t piece : {std::size_t{4096}, std::size_t{65536}}) {
        const std::optional<Events> events = scanned(xml, {piece});
        ASSERT_TRUE(events);
        EXPECT_EQ(*events, reference.events);
    }
}

// The value is 3 MiB long. Fed in pieces of 64 KiB the scanner gives up, yet it accepts the same
// document in one piece, so what counts is how much of an unfinished token must be carried over,
// not the token's length as such.
TEST(FastXmlScanner, LeavesHugeTokensToExpat)
{
    const std::string xml = "<a b=\"" + std::string(3 << 20, 'v') + "\"/>";
    EXPECT_FALSE(scanned(xml, {65536}));
    EXPECT_TRUE(scanned(xml, {xml.size()}));
    EXPECT_EQ(parsed(xml, true), expat(xml));
}

// A handler's own exception is not a reason to give up: it reaches the caller as it would
// from expat, with the events before it.
TEST(FastXmlScanner, PassesOnTheHandlersException)
{
    class Refusing final : public XmlHandler {
    public:
        void startElement(std::string_view name, const char**) override
        {
            names += std::string(name) + " ";
            if (name == "bad")
                throw WorkbookFormatError(QStringLiteral("refused"));
        }
        void endElement(std::string_view) override {}
        void characters(std::string_view) override {}
        // Answers true so that parseXmlPart tries the scanner first; with false, only expat's
        // handling of the exception would be tested.
        bool canRestart() const override { return true; }
        // Leaves names as they are, so a second pass over the document would show up as repeated
        // names.
        void restart() override { ++restarts; }
        std::string names;
        int restarts = 0;
    };
    // The scanner gives up on a CDATA section, but this one comes after <bad/>. The exception must
    // end the parse before it is reached.
    const QByteArray zip =
        xlsxtest::zipParts({{kSheetPath, QByteArray("<a><b/><bad/><c/><![CDATA[x]]></a>")}});
    ZipPackage package(zip);
    Refusing handler;
    try {
        parseXmlPart(package, kSheetPath, handler);
        FAIL() << "no exception";
    } catch (const WorkbookFormatError& e) {
        EXPECT_STREQ(e.what(), "refused");
    }
    // No "c" means that parsing stopped at the throw, and no restart means that the exception was
    // not taken for giving up.
    EXPECT_EQ(handler.names, "a b bad ");
    EXPECT_EQ(handler.restarts, 0);
}

TEST(ZipPartStream, ReadsThePartAgainAfterRewinding)
{
    const std::string content(100000, 'x');
    const QByteArray zip =
        xlsxtest::zipParts({{kSheetPath, QByteArray::fromStdString(content + "end")}});
    ZipPackage package(zip);
    ZipPartStream stream(package, kSheetPath);
    std::string buffer(70000, '\0');
    // The part holds 100003 bytes, so this read stops in the middle of it. Without a full rewind
    // the loop below would collect only the remaining 30003.
    ASSERT_EQ(stream.read(buffer.data(), buffer.size()), buffer.size());
    stream.rewind();
    std::string all;
    // A read of 0 bytes marks the end. Only the first n bytes of the buffer are new, as a short
    // read leaves older ones behind them.
    for (std::size_t n; (n = stream.read(buffer.data(), buffer.size())) > 0;)
        all.append(buffer, 0, n);
    EXPECT_EQ(all, content + "end");
}

// Rows whose cells all go through the scanner; what follows them decides whether it gives up
// before the end of the part.
std::string sheetXml(const std::string& tail)
{
    // Fills only columns B and D, so each row has a gap at A and at C. Row 3 holds the number 3
    // and the text "w3".
    std::string xml = kDeclaration + "<worksheet><sheetData>";
    for (int r = 1; r <= 50; ++r)
        xml += "<row r=\"" + std::to_string(r) + "\"><c r=\"B" + std::to_string(r) + "\"><v>" +
               std::to_string(r) + "</v></c><c r=\"D" + std::to_string(r) +
               "\" t=\"inlineStr\"><is><t>w" + std::to_string(r) + "</t></is></c></row>";
    return xml + "</sheetData>" + tail + "</worksheet>";
}

struct SheetRead {
    std::vector<std::vector<Value>> rows;
    CellBudget budget;
};

SheetRead readSheet(const std::string& xml)
{
    const QByteArray zip = xlsxtest::zipParts({{kSheetPath, QByteArray::fromStdString(xml)}});
    ZipPackage package(zip);
    Worksheet sheet(nullptr, QStringLiteral("data"));
    SheetRead read;
    // The first number is storedValues and the second presentCells. Starting above zero matters: a
    // restart that cleared the budget, instead of going back to where this sheet began, would give
    // different totals.
    read.budget = {1000, 10}; // as left by an earlier sheet
    SheetContext context;
    // The context only points at the budget, so the counts land in the result that is returned.
    context.budget = &read.budget;
    readSheetPart(package, kSheetPath, sheet, context);
    // Sheet rows count from 1 while the vector counts from 0, so row 50 ends up at rows[49].
    for (int r = 1; r <= sheet.storedRowCount(); ++r)
        read.rows.push_back(sheet.rowCells(r));
    return read;
}

TEST(FastXmlScanner, SheetStartsOverWhenTheScannerGivesUp)
{
    const SheetRead fast = readSheet(sheetXml("<extLst/>"));
    ASSERT_EQ(fast.rows.size(), 50u);
    // The cells of a row are indexed from 0: 1 is column B and 3 is column D.
    EXPECT_EQ(fast.rows[49][1], Value(50.0));
    EXPECT_EQ(fast.rows[49][3], Value(QStringLiteral("w50")));
    // Fifty rows of two cells make 100, on top of the 10 already counted.
    EXPECT_EQ(fast.budget.presentCells, 10u + 100u);
    EXPECT_EQ(fast.budget.storedValues, 1000u + 50u * 5u);

    // The CDATA section follows the last row, so all 50 rows have been delivered once when the
    // scanner gives up. If their cells stayed counted, the second pass would end at 210 present
    // cells instead of 110.
    const SheetRead restarted = readSheet(sheetXml("<extLst><![CDATA[x]]></extLst>"));
    EXPECT_EQ(restarted.rows, fast.rows);
    EXPECT_EQ(restarted.budget.presentCells, fast.budget.presentCells);
    EXPECT_EQ(restarted.budget.storedValues, fast.budget.storedValues);
}

TEST(FastXmlScanner, SharedStringsStartOverWhenTheScannerGivesUp)
{
    // The tail goes between the second and third strings, so the scanner has already delivered two
    // strings when it gives up. They must not turn up twice in the table.
    const auto read = [](const std::string& tail) {
        // The second item is split into two runs, "t" and "wo", which must come out joined as
        // "two". The third keeps its leading space.
        const std::string xml = "<sst><si><t>one</t></si><si><r><t>t</t></r><r><t>wo</t></r>"
                                "</si>" +
                                tail + "<si><t xml:space=\"preserve\"> three</t></si></sst>";
        const QByteArray zip =
            xlsxtest::zipParts({{"xl/sharedStrings.xml", QByteArray::fromStdString(xml)}});
        ZipPackage package(zip);
        SharedStringTable table;
        readSharedStrings(package, "xl/sharedStrings.xml", table);
        std::vector<QString> texts;
        for (std::size_t i = 0; i < table.size(); ++i)
            texts.push_back(table.text(i).toString());
        return texts;
    };
    const std::vector<QString> expected = {QStringLiteral("one"), QStringLiteral("two"),
                                           QStringLiteral(" three")};
    EXPECT_EQ(read(""), expected);
    // The space in the CDATA section lies outside any <t>, so it must not add a string or change
    // one.
    EXPECT_EQ(read("<![CDATA[ ]]>"), expected);
}

} // namespace
} // namespace pelgro::xlsx
