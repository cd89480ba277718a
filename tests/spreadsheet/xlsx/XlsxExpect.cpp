/*
 * Compares a sheet with a table of expected cells in two passes: the first checks the listed cells
 * and notes their positions, the second reports stored values at other positions.
 */
#include "XlsxExpect.h"

#include <cmath>
#include <set>
#include <sstream>

#include "spreadsheet/xlsx/CellReference.h"
#include "XlsxTestSupport.h"

namespace pelgro::xlsxtest {

namespace {

std::string describe(const Value& v)
{
    std::ostringstream os;
    PrintTo(v, &os);
    return os.str();
}

bool close(double a, double b)
{
    // Relative above 1 and absolute below: 45000 may be off by 0.000045, and 0 by 1e-9. A NaN
    // matches nothing, not even another NaN.
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

} // namespace

::testing::AssertionResult sameValue(const Value& actual, const Value& expected)
{
    // Types come first, so a number never equals a date with the same serial.
    bool same = actual.type() == expected.type();
    if (same) {
        if (actual.isNumber())
            same = close(actual.number(), expected.number());
        else if (actual.isDate())
            same = close(actual.dateSerial(), expected.dateSerial());
        else
            same = actual == expected;
    }
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << describe(actual) << ", expected " << describe(expected);
}

void expectSheet(const Worksheet& sheet, const ExpectedCells& expected)
{
    std::set<std::pair<int, int>> listed;
    for (const auto& [ref, value] : expected) {
        const xlsx::CellReference cell = xlsx::parseCellReference(ref);
        // A malformed reference in the table ends the whole check here, before the second pass.
        ASSERT_EQ(cell.status, xlsx::CellReference::Status::Ok) << ref;
        listed.insert({cell.row, cell.column});
        EXPECT_TRUE(sameValue(sheet.cell(cell.row, cell.column), value))
            << "cell " << ref << " of sheet " << sheet.name().toStdString();
    }
    for (int r = 1; r <= sheet.storedRowCount(); ++r) {
        const std::vector<Value>& cells = sheet.rowCells(r);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Rows and columns count from 1, the vector from 0.
            const int column = static_cast<int>(c) + 1;
            // Stored but empty cells are no fault.
            if (!cells[c].isEmpty() && !listed.count({r, column}))
                ADD_FAILURE() << "unexpected " << describe(cells[c]) << " in cell "
                              << xlsx::cellReferenceText(r, column).toStdString() << " of sheet "
                              << sheet.name().toStdString();
        }
    }
}

} // namespace pelgro::xlsxtest
