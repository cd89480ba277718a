#include "spreadsheet/xlsx/XlsxWorkbookPart.h"

#include <QStringList>

#include <gtest/gtest.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/xlsx/XlsxReader.h"
#include "XlsxExpect.h"
#include "XlsxTestSupport.h"

namespace pelgro {
namespace {

using namespace xlsxtest;

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

QByteArray workbookXml(const QByteArray& content)
{
    return "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelationships + "\">" + content +
           "</workbook>";
}

struct Extension {
    const char* name;
    const char* element; // what Excel of that version writes after the sheets
};

class Date1904AndExtensions : public ::testing::TestWithParam<Extension> {};

// Excel 2010 and later write a workbookPr of their own in the extension list, without
// date1904; the workbook stays in the 1904 system all the same.
TEST_P(Date1904AndExtensions, DatesKeepThe1904System)
{
    Parts parts = minimalWorkbook("<row><c s=\"1\"><v>100</v></c></row>");
    parts["xl/styles.xml"] = "<styleSheet xmlns=\"" + kMain +
                             "\"><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"
                             "</styleSheet>";
    parts["xl/workbook.xml"] =
        workbookXml("<workbookPr date1904=\"1\"/><sheets><sheet name=\"data\" sheetId=\"1\" "
                    "r:id=\"rId1\"/></sheets><extLst>" +
                    QByteArray(GetParam().element) + "</extLst>");
    const auto workbook = readXlsx(zipParts(parts));
    xlsxtest::expectSheet(workbook->worksheet(1), {{"A1", Value::date(100 + 1462)}});
}

INSTANTIATE_TEST_SUITE_P(
    Table, Date1904AndExtensions,
    ::testing::Values(
        Extension{"x14",
                  "<ext uri=\"{79F54976-1DA5-4618-B147-4CDE4B953A38}\" "
                  "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
                  "<x14:workbookPr/></ext>"},
        Extension{"x15",
                  "<ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
                  "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
                  "<x15:workbookPr chartTrackingRefBase=\"1\"/></ext>"},
        Extension{"x15_saying_1900",
                  "<ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
                  "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
                  "<x15:workbookPr date1904=\"0\"/></ext>"}),
    [](const ::testing::TestParamInfo<Extension>& c) { return std::string(c.param.name); });

// Only the "data" sheet is read, so a sheet whose part cannot be found (no relationship id,
// an empty one, one the relationships part lacks, or a part the package lacks) is left out
// and the rest of the workbook reads as usual.
TEST(XlsxWorkbookPart, SheetsWhosePartCannotBeFoundAreLeftOut)
{
    Parts parts = minimalWorkbook("<row><c><v>7</v></c></row>");
    parts["xl/workbook.xml"] =
        workbookXml("<sheets><sheet name=\"Notes\" sheetId=\"2\"/>"
                    "<sheet name=\"data\" sheetId=\"1\" r:id=\"rId1\"/>"
                    "<sheet name=\"Blank id\" sheetId=\"3\" r:id=\"\"/>"
                    "<sheet name=\"Lost\" sheetId=\"4\" r:id=\"rId9\"/>"
                    "<sheet name=\"Gone\" sheetId=\"5\" r:id=\"rId3\"/></sheets>");
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"" + kPackageRelationships + "\"><Relationship Id=\"rId1\" Type=\"" +
        kRelationships +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId3\" Type=\"" +
        kRelationships + "/worksheet\" Target=\"worksheets/gone.xml\"/></Relationships>";
    const auto workbook = readXlsx(zipParts(parts));
    ASSERT_EQ(workbook->worksheetCount(), 1);
    EXPECT_EQ(workbook->worksheet(1).name(), QStringLiteral("data"));
    xlsxtest::expectSheet(workbook->worksheet(1), {{"A1", 7}});
}

} // namespace
} // namespace pelgro
