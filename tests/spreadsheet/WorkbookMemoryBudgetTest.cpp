#include "spreadsheet/WorkbookMemoryBudget.h"

#include <gtest/gtest.h>

#include "spreadsheet/SharedStringTable.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "spreadsheet/Worksheet.h"

namespace pelgro {
namespace {

TEST(WorkbookMemoryBudget, RefusesAChargeBeyondTheLimitAndCountsNothingForIt)
{
    WorkbookMemoryBudget budget(1000);
    budget.charge(600);
    try {
        budget.charge(401);
        FAIL() << "charged past the limit";
    } catch (const WorkbookFormatError& e) {
        EXPECT_EQ(e.cause(), QStringLiteral("the workbook is too large to be held in memory."));
    }
    EXPECT_EQ(budget.used(), 600u);
    budget.charge(400);
    budget.release(1000);
    EXPECT_EQ(budget.used(), 0u);
}

TEST(SharedStringTable, EmptyAndShortEntriesCostFourBytesAndTheirCharacters)
{
    WorkbookMemoryBudget budget;
    SharedStringTable table(&budget);
    for (int i = 0; i < 100000; ++i)
        table.append(i % 2 ? QStringView() : QStringView(u"ab"));
    ASSERT_EQ(table.size(), 100000u);
    EXPECT_EQ(table.text(0), QStringLiteral("ab"));
    EXPECT_TRUE(table.text(1).isEmpty());
    // The entry ends and 2 characters for every other entry, with room to grow: well below
    // a QString per entry (24 bytes and a block for each text).
    EXPECT_LE(budget.used(), 2u * (100000u * 4u + 100000u * 2u));

    EXPECT_EQ(table.value(0), Value(QStringLiteral("ab")));
    const std::uint64_t made = budget.used();
    EXPECT_EQ(table.value(0).text().constData(), table.value(0).text().constData())
        << "one Value per entry, made once";
    EXPECT_EQ(budget.used(), made);
    EXPECT_EQ(table.value(1), Value(QString()));
    table.clear();
    EXPECT_EQ(budget.used(), 0u);
}

TEST(SharedStringTable, IsRefusedBeforeItOutgrowsTheBudget)
{
    WorkbookMemoryBudget budget(1 << 20);
    SharedStringTable table(&budget);
    std::size_t appended = 0;
    EXPECT_THROW(
        {
            for (;; ++appended)
                table.append(QStringView());
        },
        WorkbookFormatError);
    EXPECT_LE(budget.used(), budget.limit());
    EXPECT_GT(appended, 100000u) << "four bytes an entry, grown by doubling";
}

TEST(Worksheet, ChargesItsStorageToTheWorkbooksBudgetAndGivesItBackWhenCleared)
{
    WorkbookMemoryBudget budget(128 << 10);
    Workbook workbook;
    workbook.setMemoryBudget(&budget);
    Worksheet& sheet = workbook.addWorksheet(QStringLiteral("data"));
    const std::uint64_t sheetItself = budget.used();
    EXPECT_GE(sheetItself, sizeof(Worksheet));
    sheet.setCell(10, 3, Value(1.5));
    EXPECT_GE(budget.used(), sheetItself + 10 * sizeof(std::vector<Value>) + 3 * sizeof(Value));
    EXPECT_THROW(sheet.setCell(1, 16000, Value(2.0)), WorkbookFormatError); // 256 KB more
    EXPECT_THROW(sheet.reserveRows(Worksheet::kMaxRows), WorkbookFormatError);
    EXPECT_EQ(sheet.cell(10, 3), Value(1.5));
    sheet.clearCells();
    EXPECT_EQ(budget.used(), sheetItself);
    workbook.setMemoryBudget(nullptr);
    sheet.setCell(1, 16000, Value(2.0)); // no budget, no limit
    EXPECT_EQ(budget.used(), sheetItself);
}

} // namespace
} // namespace pelgro
