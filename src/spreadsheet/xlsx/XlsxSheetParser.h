#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

namespace pelgro {
class SharedStringTable;
class Worksheet;
} // namespace pelgro

namespace pelgro::xlsx {

class XlsxStyles;
class ZipPackage;

// Storage handed out across all sheets of one workbook, so that sparse cells far apart
// cannot make the dense rows grow without bound (see kSlotsPerPresentCell).
struct CellBudget {
    std::uint64_t storedValues = 0; // Values the rows hold, empty ones included
    std::uint64_t presentCells = 0; // cells the file actually holds
};

// What a sheet needs from the rest of the workbook.
struct SheetContext {
    const SharedStringTable* sharedStrings = nullptr; // null: the package has none
    const XlsxStyles* styles = nullptr;
    bool date1904 = false;
    CellBudget* budget = nullptr;
};

// Streams the worksheet part into sheet. Throws WorkbookFormatError, naming the sheet and
// the cell, for references beyond the sheet, values that do not fit their type, shared
// string indexes without an entry and storage beyond the budget; and as parseXmlPart does.
void readSheetPart(ZipPackage& package, const std::string& partName, Worksheet& sheet,
                   const SheetContext& context);

} // namespace pelgro::xlsx
