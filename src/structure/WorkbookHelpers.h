#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "spreadsheet/DataSheet.h"

namespace pelgro {
class SpreadsheetApp;
class Workbook;
class Worksheet;
} // namespace pelgro

// The common view of an input workbook: a sheet named "data" whose header row is found
// from below by the numeric test on column A.
namespace pelgro::basFuncs {

// Fails with error 17 after telling the user when the workbook has no "data" sheet; any
// other failure is reported under "basFuncs.CheckSheetExists" and ends as error 17 too.
void CheckSheetExists(const Workbook& workbook);

// The last row, at or above the sheet's last used row, whose cell in the column is not
// empty; 1 when there is none.
std::int32_t GetLastRow(const Worksheet& sheet, std::int16_t column);

// The header row of the "data" sheet: the lowest row above the data whose column-A cell is
// not numeric (a cell of only spaces counts as empty, so as numeric); 0 when there is none.
std::int32_t GetHeaderRow(const Workbook& workbook);

// Closes every workbook without saving, quits the instance and empties the reference.
// Never fails; does nothing for an empty reference.
void CloseExcel(std::unique_ptr<SpreadsheetApp>& app);

} // namespace pelgro::basFuncs
