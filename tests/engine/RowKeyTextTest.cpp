#include <gtest/gtest.h>

#include "spreadsheet/Worksheet.h"
#include "engine/RowKeyText.h"
#include "support/KeyedMap.h"

using namespace pelgro;

namespace {

const QStringList kNames = {QStringLiteral("Cell Plate #"), QStringLiteral("Well")};

// One row per pair of key values, at row r + 1.
Worksheet sheetOfPairs(const std::vector<std::pair<Value, Value>>& pairs)
{
    Worksheet sheet(nullptr, QStringLiteral("data"));
    for (int r = 0; r < static_cast<int>(pairs.size()); ++r) {
        sheet.setCell(r + 1, 1, pairs[static_cast<size_t>(r)].first);
        sheet.setCell(r + 1, 2, pairs[static_cast<size_t>(r)].second);
    }
    return sheet;
}

const std::vector<std::int16_t> kPositions = {1, 2};

} // namespace

// The quick form must give exactly the general form's key, folded as the run folds it,
// wherever it takes a row: keys from both meet in one run.
TEST(RowKeyText, ThePlainFormGivesTheGeneralFormsKey)
{
    const std::vector<Value> cells = {
        Value(101.0),
        Value(-7.0),
        Value(999999999999999.0),
        Value(1e15),
        Value(0.0),
        Value(2.5),
        Value(QStringLiteral("A01")),
        Value(QStringLiteral("zZ@[`{")),
        Value(QString()),
        Value(QStringLiteral(" Ärger ")),
        Value(QStringLiteral("a;b")),
        Value(QString(300, QLatin1Char('x'))),
        Value(4294967296.0),
        Value(123456789.0),
        Value(),
        Value::boolean(true),
        Value::date(45000.0),
        Value::error(CellError::NA),
    };
    std::vector<std::pair<Value, Value>> pairs;
    for (const Value& first : cells)
        for (const Value& second : cells)
            pairs.emplace_back(first, second);
    const Worksheet sheet = sheetOfPairs(pairs);
    for (const KeyCompare compare : {KeyCompare::Text, KeyCompare::Binary}) {
        int plain = 0;
        for (int row = 1; row <= static_cast<int>(pairs.size()); ++row) {
            QString general;
            appendCompareKey(general, sheet, row, kNames, kPositions, nullptr);
            const QString expected = QStringLiteral("before;") + foldKey(compare, general);
            char16_t quick[kPlainCompareKeyRoom];
            if (const char16_t* end = writePlainCompareKey(quick, sheet, row, kPositions,
                                                           compare == KeyCompare::Text)) {
                ++plain;
                EXPECT_EQ(QStringLiteral("before;") + QStringView(quick, end - quick).toString(),
                          expected)
                    << row;
            }
        }
        EXPECT_GE(plain, 9 * 9); // nine of the values are plain, and short, in either mode
    }
}

// Rows meet in a run exactly when each of their key columns holds the same text, case folded
// or not, even where values holding ";", "=" or the compare key's own mark make two different
// pairs of values read as one key text.
TEST(RowKeyText, CompareKeysAreEqualExactlyWhenEveryValueIs)
{
    const std::vector<std::pair<Value, Value>> pairs = {
        {Value(QStringLiteral("x;Well=y")), Value(QStringLiteral("z"))},
        {Value(QStringLiteral("x")), Value(QStringLiteral("y;Well=z"))},
        {Value(QStringLiteral("X")), Value(QStringLiteral("Y;well=Z"))},
        {Value(QStringLiteral("x;")), Value(QStringLiteral("y;Well=z"))},
        {Value(QStringLiteral("x;Well=y")), Value()},
        {Value(QStringLiteral("x")), Value(QStringLiteral("y;Well="))},
        {Value(QStringLiteral("x")), Value(QStringLiteral("y"))},
        {Value(QStringLiteral("x;y")), Value()},
        {Value(QStringLiteral("x")), Value(QStringLiteral("y;"))},
        {Value(QStringLiteral("x=")), Value(QStringLiteral("y"))},
        {Value(QStringLiteral("\x01x")), Value(QStringLiteral("y"))},
        {Value(QStringLiteral("\x01;")), Value(QString())},
        {Value(QStringLiteral(";")), Value(QStringLiteral("\x01"))},
        {Value(QStringLiteral("\x01")), Value(QStringLiteral(";"))},
        {Value(QStringLiteral(";\x01")), Value(QString())},
        {Value(QStringLiteral("Ärger")), Value(12.0)},
        {Value(QStringLiteral("äRGER")), Value(QStringLiteral("12"))},
        {Value(), Value()},
        {Value(QString()), Value(QStringLiteral(""))},
        {Value(3.0), Value(QStringLiteral("A01"))},
        {Value(QStringLiteral("3")), Value(QStringLiteral("a01"))},
    };
    const Worksheet sheet = sheetOfPairs(pairs);
    const int count = static_cast<int>(pairs.size());
    for (const KeyCompare compare : {KeyCompare::Text, KeyCompare::Binary}) {
        std::vector<QString> texts;
        std::vector<std::pair<QString, QString>> values;
        std::vector<QString> keys;
        for (int row = 1; row <= count; ++row) {
            QString text;
            appendRowKey(text, sheet, row, kNames, kPositions, nullptr);
            texts.push_back(foldKey(compare, text));
            values.emplace_back(foldKey(compare, sheet.cell(row, 1).toText()),
                                foldKey(compare, sheet.cell(row, 2).toText()));
            QString key;
            appendCompareKey(key, sheet, row, kNames, kPositions, nullptr);
            keys.push_back(foldKey(compare, key));
        }
        int meetings = 0;
        int textsAlike = 0;
        for (size_t a = 0; a < keys.size(); ++a) {
            for (size_t b = a + 1; b < keys.size(); ++b) {
                meetings += values[a] == values[b];
                textsAlike += texts[a] == texts[b];
                EXPECT_EQ(keys[a] == keys[b], values[a] == values[b])
                    << texts[a].toStdString() << " / " << texts[b].toStdString();
            }
        }
        EXPECT_EQ(meetings, compare == KeyCompare::Text ? 4 : 1);
        EXPECT_EQ(textsAlike, compare == KeyCompare::Text ? 7 : 3);
    }
}
