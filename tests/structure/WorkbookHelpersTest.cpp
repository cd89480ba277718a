/*
 * Checks the helpers that find the "data" sheet, its header row and its last row, and the one that
 * shuts the spreadsheet application down. Most tests build a small workbook in memory, change one
 * cell and look at how the row found moves. The missing-sheet test uses scripted prompts to read
 * the message shown before the error is thrown.
 */
#include "structure/WorkbookHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "spreadsheet/SpreadsheetApp.h"
#include "spreadsheet/Workbook.h"
#include "support/AppError.h"
#include "testing/ScriptedPrompts.h"

using namespace pelgro;
using namespace pelgro::basFuncs;

namespace {

// A "data" sheet with a title in A1, a blank row, the header in row 3 and numbers in
// column A from row 4 to 50.
Worksheet& titledSheet(Workbook& wb)
{
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    ws.setCell(1, 1, Value("Plate reader export"));
    ws.setCell(3, 1, Value("Plate"));
    ws.setCell(3, 2, Value("Delta OD"));
    // Column A must hold numbers here, because a text cell below row 3 would be taken for the
    // header.
    for (int r = 4; r <= 50; ++r) {
        ws.setCell(r, 1, Value(r));
        ws.setCell(r, 2, Value(0.5));
    }
    return ws;
}

} // namespace

TEST(WorkbookHelpers, HeaderRowIsTheLowestNonNumericCellAboveTheData)
{
    Workbook wb;
    Worksheet& ws = titledSheet(wb);
    EXPECT_EQ(GetLastRow(ws, 1), 50);
    EXPECT_EQ(GetHeaderRow(wb), 3);
    // The lowest text cell wins even inside the data, so one "n/a" in row 30 moves the header row
    // from 3 to 30.
    ws.setCell(30, 1, Value("n/a"));
    EXPECT_EQ(GetHeaderRow(wb), 30);
}

TEST(WorkbookHelpers, LastRowStepsUpToTheColumnsLastValue)
{
    Workbook wb;
    Worksheet& ws = titledSheet(wb);
    // Row 60 is filled in column B only, so the last row of column A stays 50: each column is
    // measured by itself.
    ws.setCell(60, 2, Value(1));
    EXPECT_EQ(GetLastRow(ws, 1), 50);
    EXPECT_EQ(GetLastRow(ws, 2), 60);
    Workbook empty;
    // An empty column gives row 1, not 0, so a result of 1 does not prove that the cell holds a
    // value.
    EXPECT_EQ(GetLastRow(empty.addWorksheet(QStringLiteral("data")), 1), 1);
}

TEST(WorkbookHelpers, OnlyNumbersInColumnAGiveNoHeaderRow)
{
    Workbook wb;
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    // The digits are stored as text on purpose: text that reads as a number still counts as
    // numeric, so no header is found and the result is 0.
    for (int r = 1; r <= 5; ++r)
        ws.setCell(r, 1, Value(QString::number(r)));
    EXPECT_EQ(GetHeaderRow(wb), 0);
}

TEST(WorkbookHelpers, CellsOfOnlySpacesCountAsEmptyInTheHeaderScan)
{
    Workbook wb;
    Worksheet& ws = titledSheet(wb);
    // Row 52 lies below the last number in row 50; if the spaces counted as text, the header row
    // would be 52.
    ws.setCell(52, 1, Value("   "));
    EXPECT_EQ(GetHeaderRow(wb), 3);
}

TEST(WorkbookHelpers, DatesAndErrorValuesAreNotNumeric)
{
    Workbook wb;
    Worksheet& ws = titledSheet(wb);
    // A date is kept as a number (37388) but still counts as non-numeric, so it is taken for the
    // header in the same way as text.
    ws.setCell(40, 1, Value::date(37388));
    EXPECT_EQ(GetHeaderRow(wb), 40);
    ws.setCell(45, 1, Value::error(CellError::NA));
    EXPECT_EQ(GetHeaderRow(wb), 45);
}

TEST(WorkbookHelpers, DataSheetIsFoundIgnoringCase)
{
    Workbook wb;
    wb.addWorksheet(QStringLiteral("notes"));
    wb.addWorksheet(QStringLiteral("Data"));
    // Sheet indexes start at 1, so "Data", added second, has index 2.
    EXPECT_EQ(GetDataSheet(wb).index(), 2);
    pelgro::testing::ScriptedPrompts prompts;
    CheckSheetExists(wb);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(WorkbookHelpers, MissingDataSheetIsToldThenCancels)
{
    QTemporaryDir dir;
    // The workbook gets a folder and a file name because the message ends with its path.
    Workbook wb(dir.path(), QStringLiteral("run-1-1.xls"));
    wb.addWorksheet(QStringLiteral("Sheet1"));
    pelgro::testing::ScriptedPrompts prompts;
    try {
        CheckSheetExists(wb);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::Cancelled);
    }
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(
        prompts.shown[0].prompt.startsWith(QStringLiteral("No \"data\" sheet found in file ")));
    EXPECT_TRUE(prompts.shown[0].prompt.endsWith(QStringLiteral("/run-1-1.xls")));
    EXPECT_EQ(prompts.shown[0].icon, 8);
    EXPECT_THROW(GetDataSheet(wb), AppError);
}

TEST(WorkbookHelpers, CloseExcelQuitsAndEmptiesTheReference)
{
    auto app = std::make_unique<SpreadsheetApp>();
    app->add();
    CloseExcel(app);
    EXPECT_EQ(app, nullptr);
    // The reference is already empty here, so a second call must do nothing and return normally.
    CloseExcel(app);
}
