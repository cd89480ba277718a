// The stores a run fills: the index of its keys and the grid of its output rows.
#include <algorithm>

#include <gtest/gtest.h>

#include "spreadsheet/Worksheet.h"
#include "engine/KeyRowIndex.h"
#include "engine/OutputGrid.h"
#include "support/AppError.h"
#include "testing/ErrorNumberOf.h"

using namespace pelgro;
using pelgro::testing::errorNumberOf;

// Hashes are the caller's, so colliding ones can be forced: keys must still be told apart
// by their text, and found again however much the index has grown since.
TEST(KeyRowIndex, FindsEveryKeyByTextWhateverItsHash)
{
    KeyRowIndex index;
    index.setCompareMode(KeyCompare::Text);
    const QString longKey(40000, QLatin1Char('k')); // longer than a block of characters
    struct Key {
        QString folded;
        std::size_t hash;
    };
    std::vector<Key> keys;
    for (int i = 0; i < 5000; ++i) {
        const QString folded = QStringLiteral("plate=%1;well=a01;").arg(i);
        // Every fourth shares one hash, tag included; the others hash as a run would.
        keys.push_back({folded, i % 4 == 0 ? std::size_t{42} : hashFoldedKey(folded)});
    }
    keys.push_back({longKey, 42});
    keys.push_back({QString(), hashFoldedKey(QString())});
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [at, added] =
            index.findOrAdd(keys[i].folded, keys[i].hash, {static_cast<std::int32_t>(i + 2), 7});
        ASSERT_TRUE(added) << i;
        ASSERT_EQ(at, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [at, added] = index.findOrAdd(keys[i].folded, keys[i].hash, {-1, -1});
        EXPECT_FALSE(added) << i;
        EXPECT_EQ(at, static_cast<int>(i));
        EXPECT_EQ(index.entry(at).row, static_cast<std::int32_t>(i + 2));
    }
    EXPECT_EQ(index.count(), static_cast<int>(keys.size()));
    EXPECT_EQ(errorNumberOf([&] { index.setCompareMode(KeyCompare::Binary); }),
              ErrorNumber::InvalidCall);
    index.removeAll();
    EXPECT_EQ(index.count(), 0);
    EXPECT_TRUE(index.findOrAdd(keys[0].folded, keys[0].hash, {2, 0}).second);
}

// The grid must leave the sheet exactly as writing each cell to the sheet would have.
TEST(OutputGrid, LeavesTheSheetAsDirectWritesWould)
{
    struct Write {
        int row;
        int column;
        Value value;
    };
    const std::vector<Write> writes = {
        {2, 1, Value(101.0)},
        {2, 2, Value(QStringLiteral("A01"))},
        {2, 5, Value(0.5)},
        {4000, 3, Value(QStringLiteral("far down"))},
        {2049, 2, Value(1.0)},
        {2050, 7, Value(QStringLiteral("next block"))},
        {3, 4, Value()},
        {5, 2, Value(QStringLiteral("replaced"))},
        {5, 2, Value(QStringLiteral("kept"))},
        {6, 3, Value(QStringLiteral("cleared"))},
        {6, 3, Value()},
    };
    Worksheet direct(nullptr, QStringLiteral("direct"));
    direct.setCell(1, 1, Value(QStringLiteral("header")));
    for (const Write& write : writes)
        direct.setCell(write.row, write.column, write.value);
    const int lastRow = direct.lastUsedRow();
    const int lastColumn = direct.lastUsedColumn();
    for (const int threads : {1, 4}) {
        Worksheet filled(nullptr, QStringLiteral("filled"));
        filled.setCell(1, 1, Value(QStringLiteral("header")));
        OutputGrid grid(2);
        for (const Write& write : writes) {
            grid.setCell(write.row, write.column, write.value);
            EXPECT_EQ(grid.cell(write.row, write.column).toText(), write.value.toText());
        }
        grid.moveInto(filled, threads);
        EXPECT_EQ(filled.storedRowCount(), direct.storedRowCount()) << threads;
        EXPECT_EQ(filled.lastUsedRow(), lastRow);
        EXPECT_EQ(filled.lastUsedColumn(), lastColumn);
        for (int row = 1; row <= lastRow; ++row) {
            for (int column = 1; column <= lastColumn; ++column) {
                EXPECT_EQ(filled.cell(row, column).type(), direct.cell(row, column).type())
                    << row << "," << column << " on " << threads << " threads";
                EXPECT_EQ(filled.cell(row, column).toText(), direct.cell(row, column).toText());
            }
        }
        EXPECT_TRUE(grid.cell(2, 1).isEmpty()); // moved out
    }
}

TEST(OutputGrid, RefusesWhatTheSheetRefuses)
{
    OutputGrid grid(2);
    EXPECT_EQ(errorNumberOf([&] { grid.setCell(Worksheet::kMaxRows + 1, 1, Value(1.0)); }),
              ErrorNumber::WorkbookError);
    EXPECT_EQ(errorNumberOf([&] { grid.setCell(2, Worksheet::kMaxColumns + 1, Value(1.0)); }),
              ErrorNumber::WorkbookError);
    EXPECT_EQ(errorNumberOf([&] { (void)grid.cell(2, 0); }), ErrorNumber::WorkbookError);
    EXPECT_EQ(errorNumberOf([&] { (void)grid.cell(Worksheet::kMaxRows + 1, 1); }),
              ErrorNumber::WorkbookError);
    EXPECT_EQ(errorNumberOf([&] { grid.setCell(1, 1, Value(1.0)); }), ErrorNumber::InvalidCall);
    EXPECT_TRUE(grid.cell(Worksheet::kMaxRows, Worksheet::kMaxColumns).isEmpty());
    // The last block of rows reaches past the sheet's end: held, it still refuses those rows.
    grid.setCell(Worksheet::kMaxRows, 1, Value(1.0));
    EXPECT_EQ(errorNumberOf([&] { grid.setCell(Worksheet::kMaxRows + 1, 1, Value(1.0)); }),
              ErrorNumber::WorkbookError);
    EXPECT_EQ(errorNumberOf([&] { (void)grid.cell(Worksheet::kMaxRows + 1, 1); }),
              ErrorNumber::WorkbookError);
}
