#include <gtest/gtest.h>

#include "app/spreadsheet/Worksheet.h"
#include "engine/RowKeyText.h"

using namespace pelgro;

// The quick form must give exactly the general form's text wherever it takes a row, and
// leave every other row to it untouched: keys from both meet in one run.
TEST(RowKeyText, ThePlainFormGivesTheGeneralFormsText)
{
    const std::vector<Value> cells = {
        Value(101.0),
        Value(-7.0),
        Value(999999999999999.0),
        Value(1e15),
        Value(0.0),
        Value(2.5),
        Value(QStringLiteral("A01")),
        Value(QString()),
        Value(QStringLiteral(" Ärger ;=")),
        Value(),
        Value::boolean(true),
        Value::date(45000.0),
        Value::error(CellError::NA),
    };
    Worksheet sheet(nullptr, QStringLiteral("data"));
    for (int c = 0; c < static_cast<int>(cells.size()); ++c)
        sheet.setCell(2, c + 1, cells[static_cast<size_t>(c)]);
    const QStringList names = {QStringLiteral("Cell Plate #"), QStringLiteral("Well")};
    int plain = 0;
    for (int first = 1; first <= static_cast<int>(cells.size()); ++first) {
        for (int second = 1; second <= static_cast<int>(cells.size()); ++second) {
            const std::vector<std::int16_t> positions = {static_cast<std::int16_t>(first),
                                                         static_cast<std::int16_t>(second)};
            QString general = QStringLiteral("before;");
            appendRowKey(general, sheet, 2, names, positions, nullptr);
            QString quick = QStringLiteral("before;");
            if (appendPlainRowKey(quick, sheet, 2, names, positions)) {
                ++plain;
                EXPECT_EQ(quick, general) << first << "," << second;
            } else {
                EXPECT_EQ(quick, QStringLiteral("before;")) << first << "," << second;
            }
        }
    }
    EXPECT_GT(plain, 0);
}
