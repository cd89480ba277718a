#pragma once

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "spreadsheet/Worksheet.h"
#include "support/Value.h"

namespace pelgro::xlsxtest {

// Every non-empty cell a sheet must hold, by A1 reference.
using ExpectedCells = std::vector<std::pair<const char*, Value>>;

// Same type and value; numbers and dates may differ in the last bits, as writers print
// doubles with 15 to 17 digits.
::testing::AssertionResult sameValue(const Value& actual, const Value& expected);

// Checks each expected cell and that the sheet holds no other non-empty cell.
void expectSheet(const Worksheet& sheet, const ExpectedCells& expected);

} // namespace pelgro::xlsxtest
