#include "spreadsheet/xlsx/XlsxSheetParser.h"

#include <gtest/gtest.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/xlsx/XlsxReader.h"
#include "XlsxExpect.h"
#include "XlsxTestSupport.h"

namespace pelgro {
namespace {

using namespace xlsxtest;

// A cell that some writers give for an empty text: a shared string without its index. A
// boolean without a value holds nothing, like a number without one.
TEST(XlsxSheetParser, EmptyValuesOfSharedStringsAreTheEmptyText)
{
    const auto workbook = readXlsx(
        zipParts(minimalWorkbook("<row><c r=\"A1\" t=\"s\"><v/></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
                                 "<c r=\"C1\" t=\"s\"><v></v></c><c r=\"D1\" t=\"b\"><v/></c>"
                                 "<c r=\"E1\"><v>1</v></c></row>",
                                 "<si><t>Plate</t></si>")));
    expectSheet(workbook->worksheet(1), {
                                            {"A1", Value(QString())},
                                            {"B1", Value(QStringLiteral("Plate"))},
                                            {"C1", Value(QString())},
                                            {"E1", 1},
                                        });
}

TEST(XlsxSheetParser, EmptySharedStringValueNeedsNoSharedStringsPart)
{
    const auto workbook = readXlsx(zipParts(minimalWorkbook("<row><c t=\"s\"><v/></c></row>")));
    expectSheet(workbook->worksheet(1), {{"A1", Value(QString())}});
}

// Excel 16 saves the cells of an elapsed-time format ([h]:mm) of a Strict workbook as
// durations, and times without a date on the day 1899-12-30.
TEST(XlsxSheetParser, StrictDurationsAndTimesOfDayZeroKeepTheirSerials)
{
    const auto workbook = readXlsx(zipParts(
        strictParts(minimalWorkbook("<row><c r=\"A1\" t=\"d\"><v>PT24H0M0.000S</v></c>"
                                    "<c r=\"B1\" t=\"d\"><v>PT36H30M0.000S</v></c>"
                                    "<c r=\"C1\" t=\"d\"><v>1899-12-30T12:00:00</v></c>"
                                    "<c r=\"D1\" t=\"d\"><v>1899-12-30T00:00:00</v></c>"
                                    "<c r=\"E1\" t=\"d\"><v>P1DT6H</v></c>"
                                    "<c r=\"F1\" t=\"d\"><v>-PT6H</v></c>"
                                    "<c r=\"G1\" t=\"d\"><v>2024-03-05T14:30:00</v></c></row>"))));
    expectSheet(workbook->worksheet(1), {
                                            {"A1", Value::date(1.0)},
                                            {"B1", Value::date(36.5 / 24)},
                                            {"C1", Value::date(0.5)},
                                            {"D1", Value::date(0)},
                                            {"E1", Value::date(1.25)},
                                            {"F1", -0.25},
                                            {"G1", Value::date(serial(2024, 3, 5, 14, 30))},
                                        });
}

// A duration is the cell's number, so in a 1904 workbook it is a serial of that system,
// as the same number in a date format of a transitional workbook would be.
TEST(XlsxSheetParser, StrictDurationsFollowTheDateSystem)
{
    Parts parts = minimalWorkbook("<row><c t=\"d\"><v>PT36H</v></c>"
                                  "<c t=\"d\"><v>2024-03-05T14:30:00</v></c></row>");
    parts["xl/workbook.xml"].replace("<sheets>", "<workbookPr date1904=\"1\"/><sheets>");
    const auto workbook = readXlsx(zipParts(strictParts(parts)));
    expectSheet(workbook->worksheet(1), {
                                            {"A1", Value::date(1.5 + 1462)},
                                            {"B1", Value::date(serial(2024, 3, 5, 14, 30))},
                                        });
}

} // namespace
} // namespace pelgro
