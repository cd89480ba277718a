/*
 * Checks how cell references such as $C$3 are parsed and how row and column numbers are written
 * back as text. Parsing runs from a table, comparing the status first and the numbers only when it
 * is Ok. Writing has its own test, which passes the row first and then the column, both counted
 * from 1.
 */
#include "spreadsheet/xlsx/CellReference.h"

#include <gtest/gtest.h>

namespace pelgro::xlsx {
namespace {

using Status = CellReference::Status;

struct RefCase {
    const char* text;
    Status status;
    int row;
    int column;
};

class CellReferences : public ::testing::TestWithParam<RefCase> {};

TEST_P(CellReferences, Parse)
{
    const CellReference ref = parseCellReference(GetParam().text);
    EXPECT_EQ(ref.status, GetParam().status) << GetParam().text;
    // The zeros beside a refused reference are fillers; nothing is pinned about the numbers it
    // carries.
    if (GetParam().status == Status::Ok) {
        EXPECT_EQ(ref.row, GetParam().row);
        EXPECT_EQ(ref.column, GetParam().column);
    }
}

// Column letters count in base 26 from A = 1: XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last
// column accepted, and XFE is one past it.
INSTANTIATE_TEST_SUITE_P(
    Table, CellReferences,
    ::testing::Values(
        RefCase{"A1", Status::Ok, 1, 1}, RefCase{"b7", Status::Ok, 7, 2},
        RefCase{"$C$3", Status::Ok, 3, 3}, RefCase{"Z9", Status::Ok, 9, 26},
        RefCase{"AA10", Status::Ok, 10, 27}, RefCase{"XFD1048576", Status::Ok, 1048576, 16384},
        RefCase{"XFE1", Status::BeyondColumns, 0, 0},
        RefCase{"BDWGN1", Status::BeyondColumns, 0, 0},
        RefCase{"ZZZZZZZZZZZZZZ1", Status::BeyondColumns, 0, 0},
        RefCase{"A1048577", Status::BeyondRows, 0, 0},
        RefCase{"A99999999999999999999", Status::BeyondRows, 0, 0},
        RefCase{"", Status::Malformed, 0, 0}, RefCase{"A", Status::Malformed, 0, 0},
        RefCase{"12", Status::Malformed, 0, 0}, RefCase{"A0", Status::Malformed, 0, 0},
        RefCase{"A1B", Status::Malformed, 0, 0}, RefCase{"A-1", Status::Malformed, 0, 0}));

TEST(CellReferenceText, WritesA1Form)
{
    EXPECT_EQ(cellReferenceText(1, 1), QStringLiteral("A1"));
    EXPECT_EQ(cellReferenceText(12, 26), QStringLiteral("Z12"));
    EXPECT_EQ(cellReferenceText(3, 27), QStringLiteral("AA3"));
    EXPECT_EQ(cellReferenceText(1048576, 16384), QStringLiteral("XFD1048576"));
}

} // namespace
} // namespace pelgro::xlsx
