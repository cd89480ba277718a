/*
 * Checks how the text of cells is decoded: the escapes for UTF-16 code units, the trimming of text
 * runs and the reach of xml:space. Most tests call the text functions directly with small inputs.
 * The table of InheritedXmlSpace instead sends the space rules through a whole workbook, by way of
 * shared strings in some rows and inline strings in others. The last test takes texts through
 * protection and decoding and expects them back unchanged.
 */
#include "spreadsheet/xlsx/XlsxText.h"

#include <gtest/gtest.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/xlsx/XlsxReader.h"
#include "XlsxTestSupport.h"

namespace pelgro::xlsx {
namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(XlsxText, DecodesEscapesOfUtf16CodeUnits)
{
    EXPECT_EQ(cellText("a_x000D_\nb"), u("a\r\nb"));
    EXPECT_EQ(cellText("_x0041__x0062_"), u("Ab"));
    // The two escapes are the halves of a surrogate pair and must join into the single character
    // U+1F600.
    EXPECT_EQ(cellText("_xD83D__xDE00_"), u("\xf0\x9f\x98\x80"));
    // Decoding passes over the text once: _x005F_ becomes an underscore, and the _x000D_ it then
    // forms with the characters after it stays as text.
    EXPECT_EQ(cellText("_x005F_x000D_"), u("_x000D_"));
}

TEST(XlsxText, LeavesTextThatIsNoEscape)
{
    // G is not a hexadecimal digit, and the next sample lacks the closing underscore.
    EXPECT_EQ(cellText("_x00G0_"), u("_x00G0_"));
    EXPECT_EQ(cellText("_x000D"), u("_x000D"));
    EXPECT_EQ(cellText("snake_case_x"), u("snake_case_x"));
    EXPECT_EQ(cellText("\xc3\xbc_"), u("\xc3\xbc_"));
}

TEST(XlsxText, TrimsRunsUnlessPreservedOrAllWhiteSpace)
{
    std::string out;
    appendTextRun(out, "  a b\n", false);
    appendTextRun(out, " ", false);
    appendTextRun(out, " c ", true);
    // The first run is trimmed to "a b", the second is all white space and stays one space, and
    // the third is preserved as " c ", which puts two spaces before the c.
    EXPECT_EQ(out, "a b  c ");
}

TEST(XlsxText, XmlSpaceOfAnElementOrElseTheOneAroundIt)
{
    EXPECT_TRUE(keepsSpace("preserve", false));
    EXPECT_FALSE(keepsSpace("default", true));
    EXPECT_TRUE(keepsSpace(nullptr, true));
    EXPECT_FALSE(keepsSpace(nullptr, false));
    // An unknown value does not switch the setting off: the one around the element still holds.
    EXPECT_TRUE(keepsSpace("other", true));
}

struct SpaceCase {
    const char* name;
    const char* table;   // attributes of <sst>
    const char* strings; // the items of the shared strings part
    const char* row;     // the one row of the sheet
    const char* text;    // what A1 holds
};

class InheritedXmlSpace : public ::testing::TestWithParam<SpaceCase> {};

// xml:space holds for every element inside the one that carries it: a header written as
// runs that inherit it keeps the space between its words.
TEST_P(InheritedXmlSpace, KeepsTheSpacesOfTheRuns)
{
    using namespace xlsxtest;
    const SpaceCase& c = GetParam();
    // The "" is not null, so minimalWorkbook also writes the relationship to the shared strings
    // part. The part itself is replaced below, because its root element must carry the attributes
    // of the case.
    Parts parts = minimalWorkbook(c.row, "");
    parts["xl/sharedStrings.xml"] =
        QByteArray("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"") +
        c.table + ">" + c.strings + "</sst>";
    const auto workbook = readXlsx(zipParts(parts));
    EXPECT_EQ(workbook->worksheet(1).cell(1, 1).text(), u(c.text));
}

const char kSharedA1[] = "<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>";

// The innermost xml:space wins. In run_overrides_item the first run inherits preserve and stays
// "Delta ", while the second has default and shrinks from " OD " to "OD", giving "Delta OD". The
// names become parts of test names, so they need to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, InheritedXmlSpace,
    ::testing::Values(
        SpaceCase{"item", "",
                  "<si xml:space=\"preserve\"><r><t>Delta</t></r><r><t> OD</t></r></si>", kSharedA1,
                  "Delta OD"},
        SpaceCase{"run", "", "<si><r xml:space=\"preserve\"><t>Delta </t></r><r><t>OD</t></r></si>",
                  kSharedA1, "Delta OD"},
        SpaceCase{"table", " xml:space=\"preserve\"", "<si><t> Delta OD </t></si>", kSharedA1,
                  " Delta OD "},
        SpaceCase{"text_overrides_item", "",
                  "<si xml:space=\"preserve\"><t xml:space=\"default\"> Delta OD </t></si>",
                  kSharedA1, "Delta OD"},
        SpaceCase{"run_overrides_item", "",
                  "<si xml:space=\"preserve\"><r><t>Delta </t></r>"
                  "<r xml:space=\"default\"><t> OD </t></r></si>",
                  kSharedA1, "Delta OD"},
        SpaceCase{"inline_string", "", "",
                  "<row><c r=\"A1\" t=\"inlineStr\"><is xml:space=\"preserve\"><r><t>Delta</t></r>"
                  "<r><t> OD</t></r></is></c></row>",
                  "Delta OD"},
        SpaceCase{"inline_run", "", "",
                  "<row><c r=\"A1\" t=\"inlineStr\"><is><r xml:space=\"preserve\"><t>Delta "
                  "</t></r><r><t>OD</t></r></is></c></row>",
                  "Delta OD"},
        SpaceCase{"inline_cell", "", "",
                  "<row><c r=\"A1\" t=\"inlineStr\" xml:space=\"preserve\"><is><t> Delta OD "
                  "</t></is></c></row>",
                  " Delta OD "},
        SpaceCase{"inline_row", "", "",
                  "<row xml:space=\"preserve\"><c r=\"A1\" t=\"inlineStr\"><is><t> Delta OD "
                  "</t></is></c></row>",
                  " Delta OD "},
        SpaceCase{"inline_run_overrides_is", "", "",
                  "<row><c r=\"A1\" t=\"inlineStr\"><is xml:space=\"preserve\"><r><t>Delta</t></r>"
                  "<r xml:space=\"default\"><t> OD </t></r></is></c></row>",
                  "DeltaOD"}),
    [](const ::testing::TestParamInfo<SpaceCase>& c) { return std::string(c.param.name); });

TEST(XlsxText, ProtectedTextReadsBackAsWritten)
{
    // The sample that ends in CR is the delicate one: once the CR is written as _x000D_, its first
    // underscore would close _x0041 into an escape for A. The protection therefore has to look at
    // what the following character turns into.
    const QString samples[] = {u("_x000D_"), u("a_x0041_b"), u("_x005F_"), u("x_x0041\r"),
                               u("plain_x")};
    for (const QString& s : samples) {
        // The writer library turns a CR into _x000D_ on its own; do the same here.
        QString written = protectLiteralEscapes(s);
        // This has to come after the protection, which would otherwise treat the new _x000D_ as
        // literal text and escape it.
        written.replace(QLatin1Char('\r'), QLatin1String("_x000D_"));
        EXPECT_EQ(decodeEscapes(written), s) << s.toStdString();
    }
    EXPECT_EQ(protectLiteralEscapes(u("no escapes")), u("no escapes"));
}

} // namespace
} // namespace pelgro::xlsx
