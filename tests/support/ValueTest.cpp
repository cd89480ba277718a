#include "support/Value.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "support/AppError.h"

using namespace pelgro;

TEST(Value, NumberTextIsShortestRoundTrip)
{
    struct Case {
        double number;
        const char* text;
    } cases[] = {
        {3.0, "3"},
        {-12.0, "-12"},
        {0.1, "0.1"},
        {1234.5678, "1234.5678"},
        {1.0 / 3.0, "0.333333333333333"},
        {-0.0, "0"},
        {0.30000000000000004, "0.3"},
        {123456789012.5, "123456789012.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(c.number).toText(), QString::fromUtf8(c.text)) << c.number;
}

TEST(Value, AppendTextGivesTheTextForm)
{
    for (const Value& v : {Value(), Value(3), Value(-12), Value(0), Value(0.1), Value(1e20),
                           Value("x y"), Value::boolean(true), Value::error(CellError::NA)}) {
        QString out = QStringLiteral("k=");
        v.appendText(out);
        EXPECT_EQ(out, QStringLiteral("k=") + v.toText());
    }
}

TEST(Value, TextFormsOfOtherTypes)
{
    EXPECT_EQ(Value().toText(), QString());
    EXPECT_EQ(Value::boolean(true).toText(), QStringLiteral("True"));
    EXPECT_EQ(Value::boolean(false).toText(), QStringLiteral("False"));
    EXPECT_EQ(Value::error(CellError::Div0).toText(), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(Value("00123").toText(), QStringLiteral("00123"));
    EXPECT_THROW(Value::array({Value(1)}).toText(), AppError);
}

TEST(Value, DatesUseTheLocaleShortDateAndTimeWhenPresent)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(Value::date(dateToSerial(2002, 5, 12)).toText(), QStringLiteral("12/05/2002"));
    EXPECT_EQ(Value::date(dateToSerial(2002, 5, 12, 10, 31, 8)).toText(),
              QStringLiteral("12/05/2002 10:31:08"));
    EXPECT_DOUBLE_EQ(dateToSerial(1900, 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(dateToSerial(1900, 3, 1), 61.0);
    EXPECT_DOUBLE_EQ(dateToSerial(2002, 5, 12), 37388.0);
    EXPECT_EQ(Value::date(1e300).toText(), QStringLiteral("1e+300"));
    EXPECT_EQ(Value::date(-5).toText(), QStringLiteral("-5"));

    // A short date with spaces in it would be cut at its first space.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Value::date(dateToSerial(2002, 5, 10, 9, 31, 8)).toText(),
              QStringLiteral("2002-05-10 09:31:08"));
}

TEST(Value, ParseNumberAcceptsPlainDecimalsOnly)
{
    EXPECT_EQ(parseNumber(QStringLiteral(" 42 ")), 42.0);
    EXPECT_EQ(parseNumber(QStringLiteral("-1.5")), -1.5);
    EXPECT_EQ(parseNumber(QStringLiteral("1e3")), 1000.0);
    for (const char* bad : {"", "  ", "2b", "abc", "1.2.3", "-", "e5", "1e"})
        EXPECT_FALSE(parseNumber(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Value, Int16ConversionRefusesOutOfRangeAndNonNumbers)
{
    EXPECT_EQ(toInt16(Value(QStringLiteral(" 7 "))), 7);
    EXPECT_EQ(toInt16(Value(-32768)), -32768);
    EXPECT_EQ(toInt16(Value(2.5)), 2);
    try {
        toInt16(Value(32768));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::Overflow);
    }
    for (const Value& bad : {Value(), Value(""), Value("x1")}) {
        try {
            toInt16(bad);
            FAIL();
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::TypeMismatch);
        }
    }
}

TEST(Value, NumericTestPassesNumbersNumericTextAndEmpty)
{
    EXPECT_TRUE(Value().isNumericLike());
    EXPECT_TRUE(Value(5).isNumericLike());
    EXPECT_TRUE(Value(" 12 ").isNumericLike());
    EXPECT_FALSE(Value("n/a").isNumericLike());
    EXPECT_FALSE(Value::date(37388).isNumericLike());
    EXPECT_FALSE(Value::error(CellError::NA).isNumericLike());
    EXPECT_TRUE(Value("   ").isBlank());
    EXPECT_FALSE(Value(" x ").isBlank());
}

// A value keeps a text's characters however the text was made: a literal, raw data that
// the caller reuses, a string whose front was cut, a string changed after the value took it.
TEST(Value, TextOutlivesAndIgnoresItsSource)
{
    static const char16_t raw[] = u"raw text";
    char16_t buffer[] = u"buffer";
    QString trimmed = QStringLiteral("..front cut");
    trimmed.remove(0, 2);
    QString changed = QStringLiteral("before");

    const Value literal(QStringLiteral("literal"));
    const Value fromRaw(QString::fromRawData(reinterpret_cast<const QChar*>(raw), 8));
    const Value fromBuffer(QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 6));
    const Value fromTrimmed(trimmed);
    const Value fromChanged(changed);
    buffer[0] = u'X';
    changed[0] = u'X';
    trimmed.clear();

    EXPECT_EQ(literal.text(), QStringLiteral("literal"));
    EXPECT_EQ(fromRaw.text(), QStringLiteral("raw text"));
    EXPECT_EQ(fromBuffer.text(), QStringLiteral("buffer"));
    EXPECT_EQ(fromTrimmed.text(), QStringLiteral("front cut"));
    EXPECT_EQ(fromChanged.text(), QStringLiteral("before"));
    EXPECT_EQ(fromChanged.textSize(), 6);
}

TEST(Value, CopiesShareTheTextAndCompareByValue)
{
    Value a(QStringLiteral("shared"));
    const Value b = a;
    Value c(QStringLiteral("shared"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(b.text().constData(), a.text().constData()); // one block for both
    QString out = b.text();
    out[0] = u'S'; // changes the copy only
    EXPECT_EQ(a.text(), QStringLiteral("shared"));
    a = Value(2.5);
    EXPECT_EQ(b.text(), QStringLiteral("shared"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(Value(QString()).isText());
    EXPECT_EQ(Value(QString()), Value(QStringLiteral("")));
    EXPECT_TRUE(Value(QStringLiteral("   ")).isBlank());
    EXPECT_FALSE(Value(QStringLiteral(" x ")).isBlank());
    const Value list = Value::array({Value(1), b});
    const Value listCopy = list;
    EXPECT_EQ(listCopy.items().at(1), b);
    EXPECT_EQ(sizeof(Value), 16u);
}
