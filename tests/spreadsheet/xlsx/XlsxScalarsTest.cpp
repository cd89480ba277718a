/*
 * Checks the functions that turn the text of single XML values into numbers, indexes, booleans,
 * error codes, date serials and durations. Each parser gives a result that is empty when it
 * refuses the text, so accepted input is compared with a value and refused input is tested as
 * false.
 */
#include "spreadsheet/xlsx/XlsxScalars.h"

#include <gtest/gtest.h>

namespace pelgro::xlsx {
namespace {

// Blanks around a number are allowed, but the rest must be a number to its end, so "12abc" gives
// nothing rather than 12.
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

// An index too large for its type is refused, not wrapped or clamped.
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

// Serial 60 belongs to 29 February 1900, a day that never existed, so 1 March is 61 and not 60. A
// zone suffix is accepted but not applied: 06:00+02:00 stays 06:00.
TEST(XlsxScalars, IsoDatesAsSerials)
{
    EXPECT_EQ(parseIsoDateSerial("2024-03-05"), dateToSerial(2024, 3, 5));
    EXPECT_EQ(parseIsoDateSerial("2024-03-05T14:30:00"), dateToSerial(2024, 3, 5, 14, 30));
    EXPECT_EQ(parseIsoDateSerial("2024-03-05T14:30:00.5Z"), dateToSerial(2024, 3, 5, 14, 30, 0.5));
    EXPECT_EQ(parseIsoDateSerial("2024-03-05 06:00+02:00"), dateToSerial(2024, 3, 5, 6));
    EXPECT_EQ(parseIsoDateSerial("1900-01-01"), 1.0);
    EXPECT_EQ(parseIsoDateSerial("1900-03-01"), 61.0);
    EXPECT_EQ(parseIsoDateSerial("12:00"), 0.5);
    EXPECT_EQ(parseIsoDateSerial("1899-12-30T12:00:00"), 0.5);
    EXPECT_EQ(parseIsoDateSerial("1899-12-30"), 0.0);
    EXPECT_EQ(parseIsoDateSerial("1899-12-31"), 0.0);
    EXPECT_FALSE(parseIsoDateSerial("2024-02-30"));
    EXPECT_FALSE(parseIsoDateSerial("2024-3-5"));
    EXPECT_FALSE(parseIsoDateSerial("2024-03-05T25:00"));
    EXPECT_FALSE(parseIsoDateSerial("2024-03-05X"));
    EXPECT_FALSE(parseIsoDateSerial("yesterday"));
}

// Years and months have no fixed number of days and are refused. Units must come in falling order,
// once each, and hours need the T before them. EXPECT_EQ compares doubles exactly, so 36 hours 30
// minutes must round to the same double as 36.5 / 24.
TEST(XlsxScalars, IsoDurationsInDays)
{
    EXPECT_EQ(parseIsoDuration("PT24H0M0.000S"), 1.0);
    EXPECT_EQ(parseIsoDuration("PT36H30M0.000S"), 36.5 / 24);
    EXPECT_EQ(parseIsoDuration("PT0H0M1.5S"), 1.5 / 86400);
    EXPECT_EQ(parseIsoDuration("P1DT12H"), 1.5);
    EXPECT_EQ(parseIsoDuration("P2W"), 14.0);
    EXPECT_EQ(parseIsoDuration(" -PT6H "), -0.25);
    EXPECT_EQ(parseIsoDuration("PT0S"), 0.0);
    EXPECT_FALSE(parseIsoDuration("P"));
    EXPECT_FALSE(parseIsoDuration("PT"));
    EXPECT_FALSE(parseIsoDuration("P1Y"));
    EXPECT_FALSE(parseIsoDuration("P1M"));
    EXPECT_FALSE(parseIsoDuration("PT1H2H"));
    EXPECT_FALSE(parseIsoDuration("PT5M1H"));
    EXPECT_FALSE(parseIsoDuration("P1H"));
    EXPECT_FALSE(parseIsoDuration("PT1.2.3S"));
    EXPECT_FALSE(parseIsoDuration("PTH"));
    EXPECT_FALSE(parseIsoDuration("PT12"));
    EXPECT_TRUE(looksLikeIsoDuration("PT1H"));
    EXPECT_TRUE(looksLikeIsoDuration("-P1D"));
    EXPECT_FALSE(looksLikeIsoDuration("2024-03-05"));
}

} // namespace
} // namespace pelgro::xlsx
