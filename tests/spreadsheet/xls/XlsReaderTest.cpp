// The reader against workbooks written by other programs: xlwt (BIFF8) and gnumeric's
// ssconvert (BIFF8 and BIFF7, with formula results), made at build time by
// tests/fixtures/xls/make_xls_fixtures.py. Every expected cell below mirrors that script.
#include "spreadsheet/xls/XlsReader.h"

#include <thread>

#include <gtest/gtest.h>

#include "XlsTestSupport.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"

using namespace pelgro;
using namespace pelgro::xlstest;

namespace {

struct ExpectedCell {
    int row;
    int column;
    Value value;
    bool approximate = false;
};

std::unique_ptr<Workbook> readFixture(const char* name)
{
    const QByteArray bytes = fileBytes(fixturePath(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return readXls(bytes);
}

void expectCells(const Worksheet& ws, const std::vector<ExpectedCell>& cells)
{
    for (const ExpectedCell& c : cells)
        EXPECT_TRUE(sameValue(ws.cell(c.row, c.column), c.value, c.approximate))
            << ws.name().toStdString() << " row " << c.row << " column " << c.column;
}

std::vector<QString> sheetNames(const Workbook& wb)
{
    std::vector<QString> names;
    for (int i = 1; i <= wb.worksheetCount(); ++i)
        names.push_back(wb.worksheet(i).name());
    return names;
}

Value date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return Value::date(dateToSerial(y, m, d, hh, mm, ss));
}

Value text(const char* utf8)
{
    return Value(QString::fromUtf8(utf8));
}

// Every cell of a workbook in one string, to compare reads with each other.
QString signature(const Workbook& wb)
{
    QString out;
    for (int s = 1; s <= wb.worksheetCount(); ++s) {
        const Worksheet& ws = wb.worksheet(s);
        out += ws.name() + QLatin1Char('\n');
        for (int r = 1; r <= ws.storedRowCount(); ++r) {
            const std::vector<Value>& cells = ws.rowCells(r);
            for (std::size_t c = 0; c < cells.size(); ++c)
                out += QStringLiteral("%1,%2=%3;").arg(r).arg(c).arg(describe(cells[c]));
        }
    }
    return out;
}

} // namespace

TEST(XlsReader, XlwtSheetsComeInOrderWithDataNotFirst)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const auto wb = readFixture("xlwt_mixed.xls");
    EXPECT_EQ(sheetNames(*wb),
              (std::vector<QString>{QStringLiteral("Summary"), QStringLiteral("data"),
                                    QStringLiteral("Notes"), QStringLiteral("Empty")}));
    EXPECT_EQ(wb->worksheet(QStringLiteral("data")).index(), 2);
    const Worksheet& empty = wb->worksheet(QStringLiteral("Empty"));
    EXPECT_EQ(empty.lastUsedRow(), 1);
    EXPECT_TRUE(empty.cell(1, 1).isEmpty());
    expectCells(wb->worksheet(1), {{1, 1, text("summary")}, {2, 2, Value(1)}, {1, 2, Value()}});
}

TEST(XlsReader, XlwtCellsKeepTheirTypes)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const auto wb = readFixture("xlwt_mixed.xls");
    const Worksheet& ws = wb->worksheet(QStringLiteral("data"));
    EXPECT_EQ(ws.lastUsedRow(), 11);
    EXPECT_EQ(ws.lastUsedColumn(), 8);
    expectCells(ws, {
                        {1, 1, text("Plate reader run")},
                        {2, 1, Value()},
                        {3, 1, text("well")},
                        {3, 2, text("Delta OD")},
                        {3, 7, text("error")},
                        {4, 1, Value(1)},
                        {4, 2, Value(0.125)},
                        {4, 3, Value::boolean(true)},
                        {4, 4, date(2024, 3, 15)},
                        {4, 5, date(2024, 3, 15, 13, 45, 30), true},
                        {4, 6, text("Grüße – ü €")},
                        {4, 7, Value::error(CellError::Div0)},
                        {5, 2, Value(-3.5)},
                        {5, 3, Value::boolean(false)},
                        {5, 4, Value::date(61)}, // 1 March 1900, after the phantom 29 February
                        {5, 5, date(2000, 1, 1, 0, 0, 1), true},
                        {5, 6, text("00123")},
                        {5, 7, Value::error(CellError::NA)},
                        {6, 2, Value(1e-10)},
                        {6, 3, Value()},
                        {6, 4, Value()},
                        {6, 5, date(2024, 12, 31, 23, 59, 59), true},
                        {6, 6, text("日本語")},
                        {6, 7, Value::error(CellError::Value)},
                        {7, 1, Value(123456789)},
                        {7, 2, Value(2147483648.0)},
                        {7, 3, text("text")},
                        {7, 6, Value()},
                        {7, 7, Value::error(CellError::Ref)},
                        {8, 2, Value(0.1)},
                        {8, 6, text("tab\there")},
                        {8, 7, Value::error(CellError::Name)},
                        {9, 2, Value(1e300)},
                        {9, 6, text("line\nbreak")},
                        {9, 7, Value::error(CellError::Num)},
                        {10, 2, Value(0.0)},
                        {10, 7, Value::error(CellError::Null)},
                        {11, 4, Value::date(12.5 / 24), true}, // a time of day alone
                        {11, 8, text("rich text")}, // formatting runs in the shared string table
                    });
}

TEST(XlsReader, SheetNamedDataWithCapitalAndManyRows)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const auto wb = readFixture("xlwt_capital_data.xls");
    ASSERT_EQ(wb->worksheetCount(), 1);
    const Worksheet& ws = wb->worksheet(QStringLiteral("data"));
    EXPECT_EQ(ws.name(), QStringLiteral("Data"));
    EXPECT_EQ(ws.lastUsedRow(), 385);
    expectCells(ws, {{1, 1, text("plate")}, {1, 3, text("Delta OD")}});
    for (int r = 1; r <= 384; ++r) {
        ASSERT_TRUE(sameValue(ws.cell(r + 1, 1), Value(QStringLiteral("P%1").arg(
                                                     (r - 1) / 96 + 1, 3, 10, QLatin1Char('0')))));
        ASSERT_TRUE(sameValue(ws.cell(r + 1, 2), Value(r)));
        ASSERT_TRUE(sameValue(ws.cell(r + 1, 3), Value(r * 0.25)));
    }
}

TEST(XlsReader, NumberFormatsTellDatesFromNumbers)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    // Column A holds the format code, column B the value 45000.25 shown in it.
    const std::vector<std::pair<const char*, bool>> formats = {
        {"dd/mm/yyyy", true},
        {"yyyy-mm-dd hh:mm:ss", true},
        {"hh:mm", true},
        {"[h]:mm:ss", true},
        {"mmm-yy", true},
        {"[$-409]d-mmm-yyyy", true},
        {"h AM/PM", true},
        {"[Red]0.00", false},
        {"\"d\"0", false},
        {"0.00\\d", false},
        {"0 \"days\"", false},
        {"#,##0.00", false},
        {"0.00E+00", false},
        {"General", false},
        {"[Blue]#,##0;[Red]-#,##0", false},
        {"0.0_m", false},
        {"*s0", false},
        {"@", false},
    };
    const auto wb = readFixture("xlwt_formats.xls");
    const Worksheet& ws = wb->worksheet(1);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        EXPECT_EQ(ws.cell(row, 1).text(), QString::fromUtf8(formats[i].first));
        EXPECT_TRUE(
            sameValue(ws.cell(row, 2), formats[i].second ? Value::date(45000.25) : Value(45000.25)))
            << formats[i].first;
    }
}

TEST(XlsReader, LongStringsContinueAndSharedStringsShareTheirText)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const auto wb = readFixture("xlwt_strings.xls");
    const Worksheet& ws = wb->worksheet(1);
    EXPECT_EQ(ws.cell(1, 1).text(), QStringLiteral("ABCDEFGHIJ").repeated(2500));
    EXPECT_EQ(ws.cell(1, 2).text(), QString::fromUtf8("αβγ").repeated(7000));
    for (int i = 0; i < 2000; ++i) {
        const QString expected = QStringLiteral("item %1 \u00e9").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_EQ(ws.cell(i + 2, 1).text(), expected);
        ASSERT_EQ(ws.cell(i + 2, 2).text(), expected);
        ASSERT_EQ(ws.cell(i + 2, 3).text(), QStringLiteral("same"));
    }
    // One string of the table, one buffer, however many cells show it.
    EXPECT_EQ(ws.cell(2, 1).text().constData(), ws.cell(2, 2).text().constData());
    EXPECT_EQ(ws.cell(2, 3).text().constData(), ws.cell(2001, 3).text().constData());
}

TEST(XlsReader, Dates1904ComeBackIn1900Serials)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const auto wb = readFixture("xlwt_1904.xls");
    expectCells(wb->worksheet(1), {
                                      {1, 1, date(2024, 3, 15)},
                                      {2, 1, date(2024, 3, 15, 6, 0, 0), true},
                                      {3, 1, Value(42)},
                                      {4, 1, Value(2958466 - 1462 + 10)},
                                      {5, 1, Value(-1)},
                                  });
}

class XlsSsconvertFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(XlsSsconvertFixture, FormulaResultsAndSheetNames)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const auto wb = readFixture(GetParam());
    EXPECT_EQ(sheetNames(*wb),
              (std::vector<QString>{QString::fromUtf8("Résumé"), QStringLiteral("data")}));
    expectCells(wb->worksheet(1), {{1, 1, text("first")}});
    expectCells(wb->worksheet(QStringLiteral("data")),
                {
                    {1, 1, text("name")},
                    {1, 4, text("when")},
                    {2, 1, text("café €")},
                    {2, 2, Value(1.5)},
                    {2, 3, Value(3)},
                    {2, 4, date(2024, 3, 15)},
                    {3, 3, text("abcd")},
                    {3, 4, date(2024, 3, 15, 18, 0, 0), true},
                    {4, 3, Value::boolean(true)},
                    {5, 3, Value::error(CellError::Div0)},
                    {6, 3, Value::error(CellError::NA)},
                    {7, 3, Value(QString())},
                    {8, 3, date(2024, 3, 15)},
                    {9, 3, Value(36.5)},
                    {10, 1, Value()},
                    {10, 2, Value::boolean(true)},
                    {10, 3, Value::boolean(false)},
                });
}

INSTANTIATE_TEST_SUITE_P(Biff8AndExcel95, XlsSsconvertFixture,
                         ::testing::Values("ssconvert_biff8.xls", "ssconvert_biff7.xls"));

TEST(XlsReader, ReadsOnManyThreadsAtOnce)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const std::vector<const char*> names = {"xlwt_mixed.xls", "xlwt_capital_data.xls",
                                            "xlwt_strings.xls", "ssconvert_biff7.xls",
                                            "ssconvert_biff8.xls"};
    std::vector<QByteArray> files;
    std::vector<QString> expected;
    for (const char* name : names) {
        files.push_back(fileBytes(fixturePath(name)));
        expected.push_back(signature(*readXls(files.back())));
    }
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                const std::size_t i = static_cast<std::size_t>(t + round) % files.size();
                if (signature(*readXls(files[i])) != expected[i])
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

TEST(XlsReader, ReadWorkbookFileNamesTheWorkbook)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const auto wb = readWorkbookFile(fixturePath("xlwt_mixed.xls"));
    EXPECT_EQ(wb->name(), QStringLiteral("xlwt_mixed.xls"));
    EXPECT_EQ(wb->worksheetCount(), 4);
}
