#include "spreadsheet/xlsx/XlsxStyles.h"

#include <gtest/gtest.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "spreadsheet/WorkbookMemoryBudget.h"
#include "spreadsheet/xlsx/CellReference.h"
#include "spreadsheet/xlsx/XlsxReader.h"
#include "spreadsheet/xlsx/ZipPackage.h"
#include "XlsxExpect.h"
#include "XlsxTestSupport.h"

namespace pelgro {
namespace {

using namespace xlsxtest;

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The first sheet of a workbook whose styles part is the one given.
std::unique_ptr<Workbook> readStyled(const QByteArray& rows, const QByteArray& styles)
{
    Parts parts = minimalWorkbook(rows);
    parts["xl/styles.xml"] = styles;
    return readXlsx(zipParts(parts));
}

// Japanese, Chinese and Korean Excel show the dates and times of their own built-in
// formats at 27-36 and 50-58, Thai Excel at 71-81; a workbook gives only the number.
TEST(XlsxStyles, EastAsianAndThaiBuiltInFormatsShowDates)
{
    const int dateIds[] = {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 50, 51, 52, 53, 54,
                           55, 56, 57, 58, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81};
    const int numberIds[] = {37, 44, 48, 49, 59, 62, 70};
    QByteArray xfs = "<xf numFmtId=\"0\"/>";
    QByteArray row = "<row>";
    std::vector<std::pair<std::string, Value>> cells;
    auto add = [&](int id, bool isDate) {
        const int style = static_cast<int>(cells.size()) + 1;
        xfs += "<xf numFmtId=\"" + QByteArray::number(id) + "\"/>";
        row += "<c s=\"" + QByteArray::number(style) + "\"><v>45000.5</v></c>";
        cells.emplace_back(xlsx::cellReferenceText(1, style).toStdString(),
                           isDate ? Value::date(45000.5) : Value(45000.5));
    };
    for (int id : dateIds)
        add(id, true);
    for (int id : numberIds)
        add(id, false);
    ExpectedCells expected;
    for (const auto& [reference, value] : cells)
        expected.emplace_back(reference.c_str(), value);
    const auto workbook =
        readStyled(row + "</row>", "<styleSheet xmlns=\"" + kMain + "\"><cellXfs>" + xfs +
                                       "</cellXfs></styleSheet>");
    expectSheet(workbook->worksheet(1), expected);
}

// A number format of a conditional format (dxfs, and x14:dxfs in an extension) shares its
// id with the cell format it is drawn over, and the cell styles (cellStyleXfs) are xf
// elements too; none of them is a cell format.
TEST(XlsxStyles, OnlyTheTopListsOfThePartDescribeCellFormats)
{
    const QByteArray styles =
        "<styleSheet xmlns=\"" + kMain +
        "\" xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"0.00\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"yyyy\\-mm\\-dd\"/></numFmts>"
        "<cellStyleXfs count=\"2\"><xf numFmtId=\"14\"/><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" xfId=\"0\"/><xf numFmtId=\"164\" xfId=\"1\"/>"
        "<xf numFmtId=\"165\"/></cellXfs>"
        "<dxfs count=\"1\"><dxf><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></dxf></dxfs>"
        "<extLst><ext uri=\"{46F421CA-312F-682f-3DD2-61675219B42D}\"><x14:dxfs count=\"1\">"
        "<dxf><numFmt numFmtId=\"165\" formatCode=\"0.0\"/></dxf></x14:dxfs></ext></extLst>"
        "</styleSheet>";
    const auto workbook = readStyled("<row><c s=\"0\"><v>45000</v></c><c s=\"1\"><v>45000</v></c>"
                                     "<c s=\"2\"><v>45000</v></c></row>",
                                     styles);
    expectSheet(workbook->worksheet(1), {{"A1", 45000}, {"B1", 45000}, {"C1", Value::date(45000)}});
}

// The custom number formats and the cell formats take memory as they are read, charged to the
// workbook's budget: a budget they do not fit refuses the part as too large.
TEST(XlsxStyles, ItsListsAreChargedToTheWorkbookMemory)
{
    QByteArray numberFormats;
    QByteArray cellFormats;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray id = QByteArray::number(164 + i);
        numberFormats += "<numFmt numFmtId=\"" + id + "\" formatCode=\"0.0\"/>";
        cellFormats += "<xf numFmtId=\"" + id + "\"/>";
    }
    const struct {
        const char* name;
        QByteArray lists;
        std::uint64_t enough;
        std::uint64_t tooLittle;
    } cases[] = {
        {"numFmts", "<numFmts>" + numberFormats + "</numFmts>", 64 << 10, 16 << 10},
        {"cellXfs", "<cellXfs>" + cellFormats + "</cellXfs>", 16 << 10, 4 << 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray zip = zipParts({{"xl/styles.xml", "<styleSheet xmlns=\"" + kMain + "\">" +
                                                               c.lists + "</styleSheet>"}});
        xlsx::ZipPackage package(zip);
        WorkbookMemoryBudget enough(c.enough);
        EXPECT_NO_THROW(xlsx::XlsxStyles(package, "xl/styles.xml", enough));
        EXPECT_GT(enough.used(), c.tooLittle);
        WorkbookMemoryBudget tooLittle(c.tooLittle);
        try {
            xlsx::XlsxStyles(package, "xl/styles.xml", tooLittle);
            ADD_FAILURE() << "the lists were read within " << c.tooLittle << " bytes";
        } catch (const WorkbookFormatError& e) {
            EXPECT_EQ(e.cause(), workbookTooLargeCause());
        }
    }
}

} // namespace
} // namespace pelgro
