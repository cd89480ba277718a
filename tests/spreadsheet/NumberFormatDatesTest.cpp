#include "spreadsheet/NumberFormatDates.h"

#include <QString>

#include <gtest/gtest.h>

namespace pelgro {
namespace {

struct FormatCase {
    const char* code;
    bool isDate;
};

class FormatCodes : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCodes, TellDatesFromNumbers)
{
    EXPECT_EQ(isDateFormatCode(QString::fromUtf8(GetParam().code)), GetParam().isDate)
        << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatCodes,
    ::testing::Values(
        FormatCase{"General", false}, FormatCase{"0.00", false},
        FormatCase{"#,##0.00;[Red]-#,##0.00", false}, FormatCase{"[Blue]0;[Red]-0", false},
        FormatCase{"0.00\" days\"", false}, FormatCase{"0\\h", false}, FormatCase{"*d0.0", false},
        FormatCase{"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"??_);_(@_)", false},
        FormatCase{"[$-409]General", false}, FormatCase{"[>=100]0;0.0", false},
        FormatCase{"0.00E+00", false}, FormatCase{"@", false}, FormatCase{"\"unterminated", false},
        FormatCase{"dd/mm/yyyy", true}, FormatCase{"yyyy-mm-dd h:mm:ss", true},
        FormatCase{"\"Date: \"dd/mm/yyyy", true}, FormatCase{"[$-409]mmmm d, yyyy", true},
        FormatCase{"[h]:mm:ss", true}, FormatCase{"[mm]:ss", true}, FormatCase{"[ss]", true},
        FormatCase{"h:mm AM/PM", true}, FormatCase{"yyyy-mm-dd;@", true},
        FormatCase{"[Red]dd/mm/yy", true}, FormatCase{"YYYY", true}, FormatCase{"d/m/yy", true},
        FormatCase{"DD.MM.YYYY", true}, FormatCase{"h:mm", true}, FormatCase{"[hh]:mm", true},
        FormatCase{"[mm]:ss", true}, FormatCase{"[s]", true},
        FormatCase{"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", true},
        FormatCase{"yyyy\"年\"m\"月\"", true}, FormatCase{"General", false},
        FormatCase{"0.00", false}, FormatCase{"\"day\"0", false}, FormatCase{"\\d0", false},
        FormatCase{"_d0", false}, FormatCase{"*m0", false}, FormatCase{"[Red][<=100]0", false},
        FormatCase{"[$€-407] #,##0.00", false}, FormatCase{"\"unterminated", false},
        FormatCase{"[unterminated", false}, FormatCase{"", false}));

TEST(BuiltInFormats, DatesAreTheWesternAndTheEastAsianAndThaiDateIds)
{
    for (int id = 0; id < 200; ++id) {
        const bool expected = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                              (id >= 45 && id <= 47) || (id >= 50 && id <= 58) ||
                              (id >= 71 && id <= 81);
        EXPECT_EQ(isBuiltInDateFormat(id), expected) << id;
    }
}

} // namespace
} // namespace pelgro
