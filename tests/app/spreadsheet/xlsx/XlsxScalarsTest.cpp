#include "app/spreadsheet/xlsx/XlsxScalars.h"

#include <gtest/gtest.h>

namespace pelgro::xlsx {
namespace {

TEST(XlsxScalars, NumbersInTheSchemaForm)
{
    EXPECT_EQ(parseXmlNumber("12"), 12.0);
    EXPECT_EQ(parseXmlNumber(" -1.5E-3 "), -1.5e-3);
    EXPECT_EQ(parseXmlNumber("+4"), 4.0);
    EXPECT_EQ(parseXmlNumber("45356.6041666666599994"), 45356.6041666666599994);
    EXPECT_FALSE(parseXmlNumber(""));
    EXPECT_FALSE(parseXmlNumber("1,5"));
    EXPECT_FALSE(parseXmlNumber("12abc"));
    EXPECT_FALSE(parseXmlNumber("NaN"));
    EXPECT_FALSE(parseXmlNumber("inf"));
}

TEST(XlsxScalars, IndexesAndBooleans)
{
    EXPECT_EQ(parseIndex("0"), 0);
    EXPECT_EQ(parseIndex("123"), 123);
    EXPECT_FALSE(parseIndex("-1"));
    EXPECT_FALSE(parseIndex("1.0"));
    EXPECT_FALSE(parseIndex("99999999999999999999999"));
    EXPECT_EQ(parseXmlBoolean("1"), true);
    EXPECT_EQ(parseXmlBoolean("false"), false);
    EXPECT_FALSE(parseXmlBoolean("2"));
}

TEST(XlsxScalars, ErrorLiterals)
{
    EXPECT_EQ(parseErrorLiteral("#DIV/0!"), CellError::Div0);
    EXPECT_EQ(parseErrorLiteral("#n/a"), CellError::NA);
    EXPECT_EQ(parseErrorLiteral("#NULL!"), CellError::Null);
    EXPECT_EQ(parseErrorLiteral("#GETTING_DATA"), CellError::GettingData);
    EXPECT_FALSE(parseErrorLiteral("#SPILL!"));
    EXPECT_FALSE(parseErrorLiteral("N/A"));
}

TEST(XlsxScalars, IsoDatesAsSerials)
{
    EXPECT_EQ(parseIsoDateSerial("2024-03-05"), dateToSerial(2024, 3, 5));
    EXPECT_EQ(parseIsoDateSerial("2024-03-05T14:30:00"), dateToSerial(2024, 3, 5, 14, 30));
    EXPECT_EQ(parseIsoDateSerial("2024-03-05T14:30:00.5Z"), dateToSerial(2024, 3, 5, 14, 30, 0.5));
    EXPECT_EQ(parseIsoDateSerial("2024-03-05 06:00+02:00"), dateToSerial(2024, 3, 5, 6));
    EXPECT_EQ(parseIsoDateSerial("1900-01-01"), 1.0);
    EXPECT_EQ(parseIsoDateSerial("1900-03-01"), 61.0);
    EXPECT_EQ(parseIsoDateSerial("12:00"), 0.5);
    EXPECT_FALSE(parseIsoDateSerial("2024-02-30"));
    EXPECT_FALSE(parseIsoDateSerial("2024-3-5"));
    EXPECT_FALSE(parseIsoDateSerial("2024-03-05T25:00"));
    EXPECT_FALSE(parseIsoDateSerial("2024-03-05X"));
    EXPECT_FALSE(parseIsoDateSerial("yesterday"));
}

} // namespace
} // namespace pelgro::xlsx
