#include "app/spreadsheet/xls/XlsNumberFormats.h"

#include <QString>

#include <gtest/gtest.h>

using namespace pelgro::biff;

TEST(XlsNumberFormats, DateCodesOutsideQuotesEscapesAndBrackets)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"d/m/yy", true},
        {"DD.MM.YYYY", true},
        {"h:mm", true},
        {"[hh]:mm", true},
        {"[mm]:ss", true},
        {"[s]", true},
        {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", true},
        {"yyyy\"年\"m\"月\"", true},
        {"General", false},
        {"0.00", false},
        {"\"day\"0", false},
        {"\\d0", false},
        {"_d0", false},
        {"*m0", false},
        {"[Red][<=100]0", false},
        {"[$€-407] #,##0.00", false},
        {"\"unterminated", false},
        {"[unterminated", false},
        {"", false},
    };
    for (const auto& [code, isDate] : cases)
        EXPECT_EQ(isDateFormatCode(QString::fromUtf8(code)), isDate) << code;
}

TEST(XlsNumberFormats, BuiltInIndexes)
{
    for (int i = 0; i < 200; ++i) {
        const bool expected = (i >= 14 && i <= 22) || (i >= 45 && i <= 47);
        EXPECT_EQ(isBuiltInDateFormat(i), expected) << i;
    }
    EXPECT_TRUE(isStandardFormatIndex(0));
    EXPECT_TRUE(isStandardFormatIndex(49));
    EXPECT_FALSE(isStandardFormatIndex(30));
    EXPECT_FALSE(isStandardFormatIndex(164));
}
