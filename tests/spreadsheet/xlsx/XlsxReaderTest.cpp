/*
 * Reads xlsx workbooks from bytes and compares the worksheets with tables of expected addresses
 * and values. Many tests load a prepared file through readFixture; others take the parts of
 * minimalWorkbook, change one detail and pack them with zipParts, so that the XML under test
 * stands in the test itself. Both routes end in readXlsx, and the last test goes through
 * readWorkbookFile, which starts from a path. The type of a value counts as much as its content: a
 * date, a number and a text are different expectations. The tests share only constants and
 * helpers, so they can run in any order.
 */
#include "spreadsheet/xlsx/XlsxReader.h"

#include <atomic>
#include <thread>

#include <QStringList>

#include <gtest/gtest.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "XlsxExpect.h"
#include "XlsxTestSupport.h"

namespace pelgro {
namespace {

using namespace xlsxtest;

// Takes UTF-8 bytes, so non-ASCII characters can be written as \x escapes. Such an escape swallows
// every hex digit that follows it, which is why some literals below are split: "\x9f" "e" is the
// byte 9f and the letter e, while "\x9fe" would be one escape that is too large.
Value text(const char* utf8)
{
    return Value(QString::fromUtf8(utf8));
}

// A serial counts days in the 1900 system, with the time of day as its fraction: 45356 is 5 March
// 2024 and 45356.5 is noon on that day. A bare number in an expected table stands for a plain
// number, so a cell that must read as a date needs this wrapper.
Value date(double serial)
{
    return Value::date(serial);
}

Value error(CellError code)
{
    return Value::error(code);
}

const Value kTrue = Value::boolean(true);
const Value kFalse = Value::boolean(false);

// The caller owns the workbook and has to keep it while it uses worksheets taken from it by
// reference.
std::unique_ptr<Workbook> readFixture(const char* name)
{
    return readXlsx(readFile(fixturePath(QString::fromLatin1(name))));
}

QStringList sheetNames(const Workbook& workbook)
{
    QStringList names;
    // Worksheets are numbered from 1, so the loop includes worksheetCount() itself. A workbook
    // without worksheets gives an empty list.
    for (int i = 1; i <= workbook.worksheetCount(); ++i)
        names << workbook.worksheet(i).name();
    return names;
}

QString longText()
{
    // One two-byte character and 2500 times ten digits make 25001 characters, or 25002 bytes in
    // UTF-8. Length in characters and length in bytes therefore differ for this cell.
    return QString::fromUtf8("\xc3\xbc") + QStringLiteral("0123456789").repeated(2500);
}

TEST(XlsxReader, OpenpyxlWorkbookKeepsSheetOrderAndNames)
{
    const auto workbook = readFixture("openpyxl_screen.xlsx");
    EXPECT_EQ(sheetNames(*workbook), (QStringList{QStringLiteral("Notes"), QStringLiteral("data"),
                                                  QStringLiteral("Extra")}));
    // The lookup by name ignores case: "DATA" finds the sheet "data". Its index is its position
    // counted from 1, here the second of the three names above.
    EXPECT_EQ(workbook->worksheet(QStringLiteral("DATA")).index(), 2);
}

TEST(XlsxReader, OpenpyxlDataSheetHoldsEveryValueWithItsType)
{
    const auto workbook = readFixture("openpyxl_screen.xlsx");
    // The table pins down types that are easily lost. "00123" must stay text with its leading
    // zeros, and "  spaced  " must keep its blanks. F7 is a date without a time, while F5 carries
    // 14:30 as a fraction. G5 ends in a character outside the basic plane, which takes two UTF-16
    // units in a QString. Empty positions such as B7 and the whole of row 11 have no entry, so
    // later cells must not move up to fill them.
    expectSheet(workbook->worksheet(QStringLiteral("data")),
                {
                    {"A1", date(serial(2024, 3, 5))},
                    {"A2", text("Plate reader export")},
                    {"A4", text("cell plate #")},
                    {"B4", text("well")},
                    {"C4", text("compound")},
                    {"D4", text("Delta OD")},
                    {"E4", text("flag")},
                    {"F4", text("measured at")},
                    {"G4", text("note")},
                    {"A5", 1},
                    {"B5", text("A01")},
                    {"C5", text("00123")},
                    {"D5", 0.125},
                    {"E5", kTrue},
                    {"F5", date(serial(2024, 3, 5, 14, 30))},
                    {"G5", text("\xc2\xb5M \xce\xa9mega \xe2\x80\x93 \xe2\x9c\x93 "
                                "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf0\x9f\x98\x80")},
                    {"A6", 2},
                    {"B6", text("A02")},
                    {"C6", text("C-17")},
                    {"D6", -3.5},
                    {"E6", kFalse},
                    {"F6", date(serial(2024, 3, 5, 9, 15, 30))},
                    {"A7", 3},
                    {"C7", text("C-18")},
                    {"D7", 1e15},
                    {"F7", date(serial(2023, 12, 31))},
                    {"G7", text("  spaced  ")},
                    {"A8", 4},
                    {"B8", text("A04")},
                    {"D8", 1.5e-7},
                    {"E8", kTrue},
                    {"G8", error(CellError::NA)},
                    {"A9", 5},
                    {"B9", error(CellError::Div0)},
                    {"C9", error(CellError::Value)},
                    {"D9", error(CellError::Ref)},
                    {"E9", error(CellError::Name)},
                    {"F9", error(CellError::Num)},
                    {"G9", error(CellError::Null)},
                    {"H9", error(CellError::NA)},
                    {"A10", 6},
                    {"B10", Value(longText())},
                    {"A12", 7},
                    {"D12", 42},
                    {"A13", 8},
                    {"D13", 123456789012.0},
                });
}

TEST(XlsxReader, OpenpyxlOtherSheetsAndTimeOfDay)
{
    const auto workbook = readFixture("openpyxl_screen.xlsx");
    expectSheet(workbook->worksheet(1), {
                                            {"A1", text("Run notes")},
                                            {"A2", text("The measurements are on the sheet data.")},
                                        });
    // B1 is a time without a day: 14:30 is 870 of 1440 minutes, so the serial is about 0.604. It
    // is still expected as a date value, although it is below 1.
    expectSheet(workbook->worksheet(3), {
                                            {"A1", text("Extra")},
                                            {"B1", date((14 * 60 + 30) / 1440.0)},
                                            {"A2", 3.25},
                                            {"B2", text("Data")},
                                        });
}

TEST(XlsxReader, CapitalisedDataSheetIsFoundByName)
{
    const auto workbook = readFixture("openpyxl_Data.xlsx");
    // The name asked for differs from the stored one in its first letter. The sheet is found all
    // the same, and name() returns the stored spelling, not the one used for the search.
    const Worksheet& sheet = workbook->worksheet(QStringLiteral("data"));
    EXPECT_EQ(sheet.name(), QStringLiteral("Data"));
    expectSheet(sheet, {
                           {"A1", date(serial(2024, 1, 2))},
                           {"A2", text("Title")},
                           {"A3", text("cell plate #")},
                           {"B3", text("Delta OD")},
                           {"A4", 1},
                           {"B4", 0.5},
                           {"A5", 2},
                           {"B5", 0.75},
                       });
}

TEST(XlsxReader, Date1904WorkbookGivesSerialsOf1900System)
{
    const auto workbook = readFixture("openpyxl_1904.xlsx");
    // Day 0 of the 1904 system is 1 January 1904, which is serial 1462 in the 1900 system, so
    // dates are shifted by 1462 and A5 shows the shift itself. Plain numbers such as the 42 in A3
    // must not move. A6 is expected as the plain number 2957014: with the shift it would be
    // 2958476, past 2958465, the serial of 31 December 9999.
    expectSheet(workbook->worksheet(1), {
                                            {"A1", date(serial(2024, 3, 5))},
                                            {"A2", date(serial(2000, 1, 1, 12))},
                                            {"A3", 42},
                                            {"A4", text("text")},
                                            {"A5", date(1462)},
                                            {"A6", 2958466 - 1462 + 10},
                                            {"A7", -1},
                                        });
}

TEST(XlsxReader, SsconvertFormulaCellsGiveTheirStoredResults)
{
    // Formula cells are expected to give the result saved in the file, whether number, boolean,
    // error or text; nothing is recalculated. A2 and B2 lie exactly one day apart, yet A2 is a
    // date and B2 a plain number, so a value's size alone must not decide its type.
    const auto workbook = readFixture("ssconvert_formulas.xlsx");
    EXPECT_EQ(sheetNames(*workbook), (QStringList{QStringLiteral("data"), QStringLiteral("Sums")}));
    // gnumeric writes "  padded " without xml:space="preserve", which the spreadsheet
    // application trims on reading; so do we.
    expectSheet(workbook->worksheet(1), {
                                            {"A1", 2},
                                            {"B1", 6},
                                            {"C1", kTrue},
                                            {"D1", error(CellError::Div0)},
                                            {"E1", error(CellError::NA)},
                                            {"F1", text("abcd")},
                                            {"G1", 0.5},
                                            {"H1", text("plain text")},
                                            {"I1", text("Gr\xc3\xbc\xc3\x9f"
                                                        "e \xe2\x9c\x93")},
                                            {"J1", text("repeat")},
                                            {"K1", text("\xc3\x9cn\xc3\xaf \xe2\x9c\x93")},
                                            {"L1", text("padded")},
                                            {"A2", date(serial(2024, 3, 5, 14, 30))},
                                            {"B2", serial(2024, 3, 6, 14, 30)},
                                            {"J2", text("repeat")},
                                            {"K2", text("\xc3\x9cn\xc3\xaf \xe2\x9c\x93")},
                                            {"L2", text("padded")},
                                            {"A3", text("small")},
                                            {"A4", 2.5},
                                        });
    expectSheet(workbook->worksheet(2), {{"A1", 2.5}});
}

TEST(XlsxReader, SharedStringsAreSharedBetweenCells)
{
    const auto workbook = readFixture("ssconvert_formulas.xlsx");
    const Worksheet& sheet = workbook->worksheet(1);
    // Column 10 is J, so these are J1 and J2, which both hold "repeat". isSharedWith asks whether
    // two QStrings use the same buffer; equal texts in separate buffers would fail here. The
    // reader must therefore hand out copies of one decoded string instead of decoding it for each
    // cell.
    EXPECT_TRUE(sheet.cell(1, 10).text().isSharedWith(sheet.cell(2, 10).text()));
}

TEST(XlsxReader, HandmadePackageSkipsChartsheetAndFollowsRelationships)
{
    // A chartsheet holds no cells and must not take up a worksheet number. The other tests on this
    // fixture rely on that when they ask for worksheet 2 and mean "Zweite Seite".
    const auto workbook = readFixture("handmade.xlsx");
    EXPECT_EQ(sheetNames(*workbook),
              (QStringList{QStringLiteral("data"), QStringLiteral("Zweite Seite")}));
}

TEST(XlsxReader, HandmadeSheetWithPrefixesMissingReferencesAndEscapes)
{
    // A cell without a reference goes into the column after the previous cell, as the text in B1
    // says. In strings, _xHHHH_ stands for a character code, so carriage returns and the bell in
    // H6 can be stored in XML, while D6 must keep its _x000D_ as literal text. I6 and F7 are
    // listed with a text of no characters, which is a value and not a cell left out. Dates are
    // expected from several number ranges, from 0.5, a mere time, to 45292.75, which is 18:00 on 1
    // January 2024.
    const auto workbook = readFixture("handmade.xlsx");
    expectSheet(workbook->worksheet(1), {
                                            {"A1", date(45356)},
                                            {"B1", text("after A1")},
                                            {"C1", text("Hello world")},
                                            {"A2", 1.5},
                                            {"B2", kTrue},
                                            {"E2", error(CellError::Ref)},
                                            {"F2", text("xy")},
                                            {"G2", date(1.25)},
                                            {"A4", text("rich inline")},
                                            {"B4", text("cr\r\nlf")},
                                            {"C4", date(serial(2024, 3, 5, 14, 30))},
                                            {"D4", date(serial(2024, 3, 5))},
                                            {"E4", date(45000)},
                                            {"F4", 2.5},
                                            {"G4", -7},
                                            {"H4", 1000},
                                            {"A5", 3},
                                            {"B5", date(45292)},
                                            {"C5", 4},
                                            {"D5", date(45292.75)},
                                            {"E5", date(0.5)},
                                            {"F5", 12},
                                            {"G5", 0.333},
                                            {"H5", 5},
                                            {"I5", date(45292)},
                                            {"A6", text("plain")},
                                            {"B6", text("Hello world")},
                                            {"C6", text("line1\r\nline2")},
                                            {"D6", text("literal _x000D_ kept")},
                                            {"E6", text("trimmed")},
                                            {"F6", text("  kept  ")},
                                            {"G6", text("a b")},
                                            {"H6", text("Tab\tand bell\a")},
                                            {"I6", Value(QString())},
                                            {"J6", text("\xc3\xbcn\xc3\xaf"
                                                        "c\xc3\xb8"
                                                        "d\xc3\xa9 \xe2\x9c\x93")},
                                            {"B7", error(CellError::NA)},
                                            {"C7", 0},
                                            {"D7", error(CellError::Div0)},
                                            {"E7", error(CellError::Value)},
                                            {"F7", Value(QString())},
                                        });
}

TEST(XlsxReader, HandmadeRowsWithoutNumbersFollowThePreviousRow)
{
    // A row without a number counts on from the row before it, so one that follows row 5 is row 6
    // and its first cell without a reference is A6. The gap before C8 must survive, so rows can't
    // simply be numbered by how many were read.
    const auto workbook = readFixture("handmade.xlsx");
    expectSheet(workbook->worksheet(2), {
                                            {"B5", 10},
                                            {"C5", 11},
                                            {"A6", 12},
                                            {"C8", text("last")},
                                        });
}

TEST(XlsxReader, PackageWithoutRootRelationshipsUsesTheUsualWorkbookPart)
{
    Parts parts = minimalWorkbook("<row><c><v>7</v></c></row>");
    // The root relationships normally tell a reader where the workbook part lies. Without them it
    // has to try the customary path. Neither the row nor the cell has a reference, so the 7
    // belongs in A1.
    parts.erase("_rels/.rels");
    const auto workbook = readXlsx(zipParts(parts));
    expectSheet(workbook->worksheet(1), {{"A1", 7}});
}

TEST(XlsxReader, SheetWithoutSharedStringsReadsWhenNoCellNeedsThem)
{
    // The text of B2 stands inside the cell itself, so no string table is needed. C2 has a type
    // but no value, and the expected table has no entry for it.
    const auto workbook = readXlsx(
        zipParts(minimalWorkbook("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>x</t></is></c><c "
                                 "r=\"C2\" t=\"n\"/></row>")));
    expectSheet(workbook->worksheet(1), {{"B2", text("x")}});
}

TEST(XlsxReader, DateStyledNumbersOutsideTheCalendarStayNumbers)
{
    // The attribute s is an index from 0 into cellXfs, so s="1" picks the second format, whose
    // number format 14 is a built-in date format. Only 45000, which is 15 March 2023, lies in the
    // calendar; -5 comes before its start and 3000000 after 2958465, its last day. Those two keep
    // their stored value as plain numbers.
    Parts parts = minimalWorkbook("<row><c s=\"1\"><v>-5</v></c><c s=\"1\"><v>3000000</v></c><c "
                                  "s=\"1\"><v>45000</v></c></row>");
    parts["xl/styles.xml"] =
        "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    const auto workbook = readXlsx(zipParts(parts));
    expectSheet(workbook->worksheet(1), {{"A1", -5}, {"B1", 3000000}, {"C1", date(45000)}});
}

// Some archivers list a folder more than once; a folder entry holds no part.
TEST(XlsxReader, RepeatedFolderEntriesAreNoDuplicateParts)
{
    Parts parts = minimalWorkbook("<row><c><v>7</v></c></row>");
    parts["xl/"] = QByteArray();
    // Parts holds one entry per name, so a second "xl/" can't be added directly. It goes in as
    // "xm/" and gets its final name in the packed bytes. Both names have three characters, so the
    // rename needs no change to lengths or offsets in the archive.
    parts["xm/"] = QByteArray();
    QByteArray zip = zipParts(parts);
    renameEntry(zip, "xm/", "xl/");
    // The temporary workbook lives until the end of this full expression, so the worksheet is
    // valid for the whole comparison.
    expectSheet(readXlsx(zip)->worksheet(1), {{"A1", 7}});
}

TEST(XlsxReader, NonFiniteNumbersReadAsNumError)
{
    // Neither spelling is a number in the schema form, and parseXmlNumber refuses "inf" as well.
    // Such a cell must become an error value; it must not make the read fail or let a non-finite
    // double into the sheet.
    const auto workbook =
        readXlsx(zipParts(minimalWorkbook("<row><c><v>-NAN</v></c><c><v>inf</v></c></row>")));
    expectSheet(workbook->worksheet(1),
                {{"A1", error(CellError::Num)}, {"B1", error(CellError::Num)}});
}

TEST(XlsxReader, ReadsTheSameInManyThreadsAtOnce)
{
    const QByteArray bytes[] = {
        readFile(fixturePath(QStringLiteral("openpyxl_screen.xlsx"))),
        readFile(fixturePath(QStringLiteral("handmade.xlsx"))),
    };
    std::vector<std::unique_ptr<Workbook>> reference;
    // The reference workbooks are read before any thread starts. Afterwards the threads only read
    // them, so they need no lock.
    for (const QByteArray& b : bytes)
        reference.push_back(readXlsx(b));

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run. Everything
        // else is captured by reference and outlives the threads, as they are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                // The sum alternates between the two files and gives neighbouring threads
                // different ones: in round 0, thread 0 reads the first file and thread 1 the
                // second. Different and equal inputs are thus read at the same time, 80 reads in
                // all.
                const std::size_t which = static_cast<std::size_t>((t + round) % 2);
                const auto workbook = readXlsx(bytes[which]);
                const Worksheet& a = workbook->worksheet(1);
                const Worksheet& b = reference[which]->worksheet(1);
                for (int r = 1; r <= b.storedRowCount(); ++r) {
                    // Threads only count differences, in an atomic since several may add at once.
                    // The check itself waits until all are joined, when the count is final.
                    if (a.rowCells(r) != b.rowCells(r))
                        ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(XlsxReader, ReadWorkbookFileSetsNameAndFolder)
{
    const QString path = fixturePath(QStringLiteral("handmade.xlsx"));
    // readXlsx sees only bytes, so name and folder have to come from the path given here. The name
    // keeps its extension, and the folder is expected without the file name. The count of 2 again
    // leaves out the chartsheet.
    const auto workbook = readWorkbookFile(path);
    EXPECT_EQ(workbook->name(), QStringLiteral("handmade.xlsx"));
    EXPECT_EQ(workbook->path(), QStringLiteral(PELGRO_XLSX_FIXTURES));
    EXPECT_EQ(workbook->worksheetCount(), 2);
}

} // namespace
} // namespace pelgro
