#include "spreadsheet/Workbook.h"

#include <gtest/gtest.h>

#include "spreadsheet/SheetName.h"
#include "spreadsheet/SpreadsheetApp.h"
#include "support/AppError.h"

using namespace pelgro;

TEST(Workbook, SheetsByIndexAndByNameIgnoringCase)
{
    Workbook wb;
    wb.addWorksheet(QStringLiteral("Summary"));
    wb.addWorksheet(QStringLiteral("Data"));
    EXPECT_EQ(wb.worksheet(QStringLiteral("data")).index(), 2);
    EXPECT_EQ(wb.worksheet(1).name(), QStringLiteral("Summary"));
    try {
        wb.worksheet(QStringLiteral("missing"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_THROW(wb.worksheet(3), AppError);
}

TEST(Worksheet, LastUsedRowCountAAndColumnDeletion)
{
    Workbook wb;
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    EXPECT_EQ(ws.lastUsedRow(), 1);
    ws.setCell(1, 1, Value("a"));
    ws.setCell(1, 2, Value("b"));
    ws.setCell(1, 3, Value("c"));
    ws.setCell(7, 3, Value(5));
    EXPECT_EQ(ws.lastUsedRow(), 7);
    EXPECT_EQ(ws.countA(7, 1), 0);
    EXPECT_EQ(ws.countA(7, 3), 1);
    ws.deleteColumn(2);
    EXPECT_EQ(ws.cell(1, 2).toText(), QStringLiteral("c"));
    EXPECT_EQ(ws.cell(7, 2).toText(), QStringLiteral("5"));
    EXPECT_TRUE(ws.cell(7, 3).isEmpty());
    EXPECT_THROW(ws.cell(0, 1), AppError);
    EXPECT_THROW(ws.setCell(1, Worksheet::kMaxColumns + 1, Value(1)), AppError);
}

TEST(SheetName, Rules)
{
    EXPECT_TRUE(isValidSheetName(QStringLiteral("run 7 (day 2)")));
    EXPECT_TRUE(isValidSheetName(QString(31, QLatin1Char('x'))));
    for (const char* bad : {"", "a:b", "a\\b", "a/b", "a?", "a*", "[a", "a]", "'a", "a'"})
        EXPECT_FALSE(isValidSheetName(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(isValidSheetName(QString(32, QLatin1Char('x'))));
    Workbook wb;
    Worksheet& first = wb.addWorksheet(QStringLiteral("one"));
    wb.addWorksheet(QStringLiteral("two"));
    EXPECT_THROW(first.setName(QStringLiteral("TWO")), AppError);
    EXPECT_THROW(first.setName(QStringLiteral("a/b")), AppError);
}

TEST(SpreadsheetApp, OwnsAndClosesWorkbooks)
{
    SpreadsheetApp app;
    Workbook* a = app.add();
    Workbook* b = app.add();
    EXPECT_EQ(a->worksheetCount(), 1);
    EXPECT_EQ(app.workbooks().size(), 2u);
    app.close(a);
    EXPECT_EQ(app.workbooks(), std::vector<Workbook*>{b});
    app.quit();
    EXPECT_TRUE(app.workbooks().empty());
    EXPECT_THROW(app.add(), AppError);
}
