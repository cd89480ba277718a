/*
 * Checks the exact text that ends up in a CSV file: when a field gets quotes, and how doubles,
 * date serials and the kinds of cell value are spelled. Each test sets inputs against literal
 * expected text, and the tests share no state. The quoting test goes through a small helper,
 * because the function it checks appends to a byte line instead of returning a string.
 */
#include "support/CsvText.h"

#include <gtest/gtest.h>

using namespace pelgro;

namespace {

// The line starts empty, so the result is just what one append added. The bytes are read as UTF-8,
// which the "Ünïcode µM" case depends on.
QString fieldOf(const QString& text)
{
    QByteArray line;
    appendCsvField(line, text);
    return QString::fromUtf8(line);
}

} // namespace

TEST(CsvText, FieldsAreQuotedOnlyWhereAReaderNeedsIt)
{
    // Quotes appear for a comma, a quote mark, a line feed, a carriage return, or a space at
    // either end. Inner quote marks are doubled. Empty text gives nothing at all, not a pair of
    // quotes.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QString(), QString()},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {QStringLiteral("cr\rhere"), QStringLiteral("\"cr\rhere\"")},
        {QStringLiteral(" padded"), QStringLiteral("\" padded\"")},
        {QStringLiteral("padded "), QStringLiteral("\"padded \"")},
        {QStringLiteral("Ünïcode µM"), QStringLiteral("Ünïcode µM")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(fieldOf(text), expected) << text.toStdString();
}

TEST(CsvText, NumbersAreTheShortestTextThatReadsBack)
{
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},       {3.0, "3"},
        {-7.0, "-7"},       {-0.0, "0"},
        {1e-300, "1e-300"}, {123456789.125, "123456789.125"},
        {1e21, "1e+21"},    {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(csvNumberText(number), QLatin1String(expected));
        // Compared without tolerance, so a dropped digit fails: 0.30000000000000004 needs all 17.
        // The case -0.0 passes as "0" because the two zeros compare equal.
        EXPECT_EQ(std::stod(csvNumberText(number).toStdString()), number);
    }
}

TEST(CsvText, DatesAreIso8601)
{
    EXPECT_EQ(isoDateText(1), QStringLiteral("1900-01-01"));
    EXPECT_EQ(isoDateText(59), QStringLiteral("1900-02-28"));
    // Serial 60 stands for 29 February 1900, a day the real calendar lacks but spreadsheet serials
    // count, so 1 March is 61.
    EXPECT_EQ(isoDateText(60), QStringLiteral("1900-02-29"));
    EXPECT_EQ(isoDateText(61), QStringLiteral("1900-03-01"));
    EXPECT_EQ(isoDateText(dateToSerial(2002, 5, 12, 10, 31, 8)),
              QStringLiteral("2002-05-12T10:31:08"));
    EXPECT_EQ(isoDateText(dateToSerial(2002, 5, 12, 23, 59, 59.5)),
              QStringLiteral("2002-05-12T23:59:59.500"));
    EXPECT_EQ(isoDateText(dateToSerial(2027, 1, 4)), QStringLiteral("2027-01-04"));
}

TEST(CsvText, EveryKindOfCellHasItsText)
{
    EXPECT_EQ(csvValueText(Value()), QString());
    EXPECT_EQ(csvValueText(Value(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(csvValueText(Value(QStringLiteral("3.50"))), QStringLiteral("3.50"));
    EXPECT_EQ(csvValueText(Value::date(dateToSerial(2002, 5, 12))), QStringLiteral("2002-05-12"));
    EXPECT_EQ(csvValueText(Value::boolean(true)), QStringLiteral("TRUE"));
    EXPECT_EQ(csvValueText(Value::boolean(false)), QStringLiteral("FALSE"));
    EXPECT_EQ(csvValueText(Value::error(CellError::NA)), QStringLiteral("#N/A"));
    EXPECT_EQ(csvValueText(Value::error(CellError::Div0)), QStringLiteral("#DIV/0!"));
    // Only a number cell yields a number. Text that looks like one, a date and a boolean give an
    // empty result.
    EXPECT_EQ(csvNumberOf(Value(2.5)), 2.5);
    EXPECT_FALSE(csvNumberOf(Value(QStringLiteral("2.5"))));
    EXPECT_FALSE(csvNumberOf(Value::date(40000)));
    EXPECT_FALSE(csvNumberOf(Value::boolean(true)));
}
