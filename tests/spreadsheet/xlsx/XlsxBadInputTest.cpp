/*
 * Builds broken or contradictory packages in memory and checks that the reader refuses them with
 * the right cause. Each row of a table pairs a builder with a fragment of the expected message,
 * and two parameterized tests run over the rows: one calls readXlsx and looks at the cause, the
 * other goes through readWorkbookBytes and looks for the file's path. A last test applies random
 * edits to sound XML, where reading and a WorkbookFormatError are both acceptable ends.
 */
#include "spreadsheet/xlsx/XlsxReader.h"

#include <cctype>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "support/AppError.h"
#include "XlsxTestSupport.h"

namespace pelgro {
namespace {

using namespace xlsxtest;

const std::string kSheet = "xl/worksheets/sheet1.xml";

QByteArray handmade()
{
    return readFile(fixturePath(QStringLiteral("handmade.xlsx")));
}

QByteArray workbookWith(const QByteArray& rows)
{
    return zipParts(minimalWorkbook(rows));
}

// Replaces the whole sheet part, for cases that need control over what lies outside the rows, such
// as the root element, a dimension or a document type declaration.
QByteArray workbookWithSheetXml(const QByteArray& sheetXml)
{
    Parts parts = minimalWorkbook(QByteArray());
    parts[kSheet] = sheetXml;
    return zipParts(parts);
}

// The part is dropped from an otherwise whole workbook, so whatever refers to it still does.
QByteArray withoutPart(const std::string& name,
                       const QByteArray& rows = "<row><c><v>1</v></c></row>")
{
    Parts parts = minimalWorkbook(rows);
    parts.erase(name);
    return zipParts(parts);
}

QByteArray randomBytesAfterPk()
{
    std::mt19937 random(12345);
    // These four bytes open a ZIP local file header, so the input looks like a package at its
    // start and like noise after it. The fixed seed gives the same noise in each run.
    QByteArray bytes("PK\x03\x04", 4);
    for (int i = 0; i < 4000; ++i)
        bytes.append(static_cast<char>(random() & 0xFF));
    return bytes;
}

QByteArray truncated(qsizetype length)
{
    return handmade().left(length);
}

QByteArray declaringSize(quint32 size, const QByteArray& rows = "<row><c><v>1</v></c></row>")
{
    QByteArray zip = workbookWith(rows);
    // Patched after zipping, so the compressed data stays as small as it was and only the claim
    // about it grows.
    patchDeclaredSize(zip, kSheet, size);
    return zip;
}

QByteArray sheetOfBlanks(int megabytes)
{
    // Blanks between the tags hold no cells, so size is all this sheet has. The shift turns
    // mebibytes into bytes (2 gives 2,097,152) and overflows an int from 2048 on.
    return QByteArray("<worksheet><sheetData>") + QByteArray(megabytes << 20, ' ') +
           "</sheetData></worksheet>";
}

// The reverse of declaringSize: over 2 MiB of XML behind a header that admits to 1000 bytes. A
// check of the header alone would let it pass, so the limit has to hold while inflating.
QByteArray lyingAboutItsSize()
{
    Parts parts = minimalWorkbook(QByteArray());
    parts[kSheet] = sheetOfBlanks(2);
    QByteArray zip = zipParts(parts);
    patchDeclaredSize(zip, kSheet, 1000);
    return zip;
}

// Every tag is closed, so the depth is the only ground for refusing this XML.
QByteArray deeplyNested()
{
    return workbookWithSheetXml("<worksheet>" + QByteArray("<a>").repeated(5000) +
                                QByteArray("</a>").repeated(5000) + "</worksheet>");
}

// XFD is column 16,384, the last one allowed, so each reference is valid by itself. Stored
// densely, though, the 2000 values would take 2000 × 16,384 cells, nearly 33 million.
QByteArray sparseFarRight()
{
    QByteArray rows;
    for (int r = 1; r <= 2000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
                "\"><v>1</v></c></row>";
    return workbookWith(rows);
}

QByteArray corruptedDeflateData()
{
    QByteArray zip = workbookWith(QByteArray("<row><c><v>12345</v></c></row>").repeated(200));
    // The first match of the name is taken for the sheet's local header, which its data follows.
    // Going 40 bytes past the name aims the damage at the compressed stream and leaves the header
    // readable.
    const qsizetype at = zip.indexOf(kSheet.c_str()) + static_cast<qsizetype>(kSheet.size()) + 40;
    // XOR with a nonzero constant changes each of the 16 bytes, whatever it held.
    for (qsizetype i = at; i < at + 16; ++i)
        zip[i] = static_cast<char>(zip[i] ^ 0x5A);
    return zip;
}

// Only the workbook part is swapped. Its relationships part stays as minimalWorkbook made it, so a
// listed sheet can name an id that is held there or one that is not.
QByteArray withWorkbookSheets(const QByteArray& sheets)
{
    Parts parts = minimalWorkbook("<row><c><v>1</v></c></row>");
    parts["xl/workbook.xml"] =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
        sheets + "</sheets></workbook>";
    return zipParts(parts);
}

// A package with two entries for one part: a copy of the sheet under a name of the same
// length, renamed afterwards.
QByteArray withTwoEntries(const std::string& secondName)
{
    Parts parts = minimalWorkbook("<row><c><v>1</v></c></row>");
    // Parts is indexed by name and cannot hold one name twice, hence the detour over sheet9. Its
    // value 2 sets the copy apart from the first sheet's 1.
    parts["xl/worksheets/sheet9.xml"] = minimalWorkbook("<row><c><v>2</v></c></row>")[kSheet];
    QByteArray zip = zipParts(parts);
    // An equal length lets the name be overwritten in place, without moving the offsets and
    // lengths the archive records.
    renameEntry(zip, "xl/worksheets/sheet9.xml", secondName);
    return zip;
}

// Also a ZIP without a workbook part, but its mimetype entry must earn it a message that names the
// format.
QByteArray openDocument()
{
    return zipParts(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<x/>"}});
}

struct BadInput {
    const char* name;
    // A function, so that a package is built, or the fixture read, when its test runs and not
    // while the table is initialized.
    std::function<QByteArray()> bytes;
    const char* cause; // a fragment of the WorkbookFormatError's cause
};

// Limits are tried one step outside: XFE follows the last column XFD, and 1048577 the last row.
// 2024-02-30 has the shape of a date but names no day. Since causes are matched by fragment, a
// fragment should be particular enough to tell its case from its neighbours.
const BadInput kBadInputs[] = {
    {"zero bytes", [] { return QByteArray(); }, "the file is empty"},
    {"random bytes after a PK header", randomBytesAfterPk, "not a complete ZIP package"},
    {"truncated to 4 bytes", [] { return truncated(4); }, "truncated"},
    {"truncated to 100 bytes", [] { return truncated(100); }, "truncated"},
    {"truncated to half", [] { return truncated(handmade().size() / 2); }, "truncated"},
    {"truncated by one byte", [] { return truncated(handmade().size() - 1); }, "truncated"},
    {"missing shared strings part",
     [] { return workbookWith("<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>"); },
     "the cell A1 of the sheet \"data\" refers to shared string 0, but the package has no shared "
     "strings part"},
    {"shared string index out of range",
     [] {
         // The table has one string, so 0 is the only valid index.
         return zipParts(
             minimalWorkbook("<row><c r=\"B3\" t=\"s\"><v>3</v></c></row>", "<si><t>a</t></si>"));
     },
     "refers to shared string 3, but the shared strings part holds only 1"},
    {"missing workbook.xml", [] { return withoutPart("xl/workbook.xml"); },
     "workbook part xl/workbook.xml"},
    {"a ZIP without any workbook",
     [] {
         return zipParts({{"readme.txt", "hello"}});
     },
     "holds no workbook part"},
    {"an OpenDocument spreadsheet", openDocument, "OpenDocument spreadsheet"},
    {"missing workbook relationships", [] { return withoutPart("xl/_rels/workbook.xml.rels"); },
     "relationships part xl/_rels/workbook.xml.rels"},
    {"missing sheet part", [] { return withoutPart(kSheet); },
     "the part xl/worksheets/sheet1.xml of the sheet \"data\" is missing"},
    {"zip bomb declaring 4 GiB", [] { return declaringSize(0xFFFFFFF0u); }, "ZIP bomb"},
    {"zip bomb with an absurd ratio", [] { return declaringSize(200u << 20); },
     "compression ratio"},
    {"header understating the inflated size", lyingAboutItsSize,
     "more than the 1000 bytes its header declares"},
    {"XML nested 5000 deep", deeplyNested, "deeper than 256 levels"},
    {"malformed XML", [] { return workbookWith("<row><c r=\"A1\"><v>1</v></row>"); },
     "is not well-formed XML (column"},
    {"document type declaration",
     [] { return workbookWithSheetXml("<!DOCTYPE worksheet [<!ENTITY a \"b\">]><worksheet/>"); },
     "document type declaration"},
    {"cell beyond column XFD", [] { return workbookWith("<row><c r=\"XFE1\"><v>1</v></c></row>"); },
     "\"XFE1\" lies beyond the last column"},
    {"cell beyond row 1048576",
     [] { return workbookWith("<row><c r=\"A1048577\"><v>1</v></c></row>"); },
     "\"A1048577\" lies beyond the last row"},
    {"row beyond 1048576", [] { return workbookWith("<row r=\"1048577\"><c><v>1</v></c></row>"); },
     "row 1048577 lies beyond the last row"},
    {"sheet claiming a million columns",
     [] {
         // BDWGN is column 1,000,000. The sheet has no cells, so the claim alone must be refused.
         return workbookWithSheetXml(
             "<worksheet><dimension ref=\"A1:BDWGN1\"/><sheetData/></worksheet>");
     },
     "claims to extend to BDWGN1"},
    {"cell in column one million",
     [] { return workbookWith("<row><c r=\"BDWGN1\"><v>1</v></c></row>"); },
     "lies beyond the last column"},
    {"sparse cells far to the right", sparseFarRight, "spread so thinly"},
    {"text where a number belongs",
     [] { return workbookWith("<row><c r=\"C2\"><v>abc</v></c></row>"); },
     "the cell C2 of the sheet \"data\" holds \"abc\" where a number belongs"},
    {"unknown cell type",
     [] { return workbookWith("<row><c r=\"A1\" t=\"zz\"><v>1</v></c></row>"); },
     "unknown cell type \"zz\""},
    {"bad ISO date",
     [] { return workbookWith("<row><c r=\"A1\" t=\"d\"><v>2024-02-30</v></c></row>"); },
     "where an ISO 8601 date belongs"},
    {"corrupted deflate data", corruptedDeflateData, "damaged"},
    {"data sheet without a relationship id",
     [] { return withWorkbookSheets("<sheet name=\"data\" sheetId=\"1\"/>"); },
     "the workbook lists the sheet \"data\" without a relationship id, so its part cannot be "
     "found"},
    {"data sheet with an empty relationship id",
     [] {
         // A usable sheet comes first, which shows that the reader does not settle for it when the
         // later one has an empty id.
         return withWorkbookSheets("<sheet name=\"Notes\" sheetId=\"2\" r:id=\"rId1\"/>"
                                   "<sheet name=\"Data\" sheetId=\"1\" r:id=\"\"/>");
     },
     "the workbook lists the sheet \"Data\" with an empty relationship id, so its part cannot be "
     "found"},
    {"data sheet under a relationship the workbook lacks",
     [] { return withWorkbookSheets("<sheet name=\"data\" sheetId=\"1\" r:id=\"rId7\"/>"); },
     "the sheet \"data\" under the relationship rId7, which its relationships part does not hold"},
    {"two ZIP entries of one name", [] { return withTwoEntries(kSheet); },
     "the file is damaged: its ZIP package holds the entry xl/worksheets/sheet1.xml twice"},
    {"two ZIP entries differing in case", [] { return withTwoEntries("XL/worksheets/Sheet1.xml"); },
     "holds the entries xl/worksheets/sheet1.xml and XL/worksheets/Sheet1.xml, which name the "
     "same part"},
    {"duration in months",
     [] { return workbookWith("<row><c r=\"B2\" t=\"d\"><v>P1M</v></c></row>"); },
     "the cell B2 of the sheet \"data\" holds \"P1M\" where an ISO 8601 duration belongs"},
};

class XlsxBadInput : public ::testing::TestWithParam<BadInput> {};

// An exception of another type is not caught here, and GoogleTest reports it as a failure.
TEST_P(XlsxBadInput, FailsWithItsCause)
{
    const QByteArray bytes = GetParam().bytes();
    try {
        readXlsx(bytes);
        // Needed because the expectation sits in the handler: without it, an input that reads
        // without an error would pass.
        ADD_FAILURE() << "read without an error";
    } catch (const WorkbookFormatError& e) {
        RecordProperty("cause", e.cause().toStdString());
        EXPECT_TRUE(e.cause().contains(QString::fromUtf8(GetParam().cause)))
            << e.cause().toStdString();
    }
}

TEST_P(XlsxBadInput, NamesTheFileThroughReadWorkbookBytes)
{
    const QByteArray bytes = GetParam().bytes();
    // The bytes are handed over directly, so no such file has to exist; the path only has to turn
    // up in the description.
    const QString path = QStringLiteral("/lab/run 7/plate-3-1.xlsx");
    try {
        readWorkbookBytes(bytes, path);
        ADD_FAILURE() << "read without an error";
    } catch (const AppError& e) {
        RecordProperty("description", e.description().toStdString());
        EXPECT_EQ(e.number(), ErrorNumber::WorkbookError);
        EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
    }
}

// GoogleTest wants unique parameter names of letters, digits and underscores: "missing
// workbook.xml" becomes missing_workbook_xml. Names in the table must therefore still differ after
// this replacement.
std::string caseName(const ::testing::TestParamInfo<BadInput>& param)
{
    std::string name;
    for (const char* p = param.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, XlsxBadInput, ::testing::ValuesIn(kBadInputs), caseName);

// Random damage to the XML of a sheet must end in a clean result or a WorkbookFormatError,
// never in a crash, a hang or another kind of exception.
TEST(XlsxDamagedXml, EveryMutationReadsOrFailsCleanly)
{
    // The cells take in shared, inline and rich text, an escape, a style, a number, a boolean, an
    // error and a date, with and without references, so that edits reach many branches of the
    // reader.
    const QByteArray rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"0\"><v>1.5</v></c></row>"
        "<row><c t=\"inlineStr\"><is><r><t xml:space=\"preserve\">a_x000D_b </t></r></is></c>"
        "<c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c><c "
        "t=\"d\"><v>2024-03-05T10:00:00</v></c></row>";
    const QByteArray strings = "<si><t>one</t></si><si><r><t>two</t></r><rPh><t>x</t></rPh></si>";
    // Mostly markup, digits and letters from the tags, so that an edit tends to hit syntax.
    const char alphabet[] = "<>/\"=&;:#_x0123456789ABCDEFcrvtis \n";
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(20240305);
    int failures = 0;
    for (int round = 0; round < 300; ++round) {
        Parts parts = minimalWorkbook(rows, strings);
        // Every third round, 100 of the 300, damages the shared strings; the others damage the
        // sheet. The reference makes the edits act on the map itself.
        QByteArray& target = parts[round % 3 == 0 ? "xl/sharedStrings.xml" : kSheet];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // The size cannot reach zero here: four edits remove at most 32 bytes, fewer than
            // either part holds.
            const auto at = static_cast<qsizetype>(random() % static_cast<unsigned>(target.size()));
            // One less than the array's size leaves out the terminating null.
            const char c = alphabet[random() % (sizeof(alphabet) - 1)];
            switch (random() % 3) {
            case 0:
                target[at] = c;
                break;
            case 1:
                target.insert(at, c);
                break;
            default:
                // Removes 1 to 8 bytes; QByteArray cuts the count short at the end of the data.
                target.remove(at, 1 + static_cast<qsizetype>(random() % 8));
            }
        }
        try {
            readXlsx(zipParts(parts));
        } catch (const WorkbookFormatError&) {
            ++failures;
        }
    }
    // If no round had failed, the edits would have missed their mark and the test would prove
    // nothing.
    EXPECT_GT(failures, 0);
}

} // namespace
} // namespace pelgro
