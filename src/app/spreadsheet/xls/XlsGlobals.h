#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "../SharedStringTable.h"

namespace pelgro {
class WorkbookMemoryBudget;
}

namespace pelgro::biff {

class BiffCodePage;
class BiffStream;

// A worksheet as the BOUNDSHEET record names it: its name and where its substream starts.
struct XlsSheetEntry {
    QString name;
    std::uint32_t offset = 0;
};

// What the workbook globals say about the whole workbook.
struct XlsGlobals {
    bool biff8 = true;
    bool date1904 = false;
    // The shared string table; equal cells share one Value made from it.
    SharedStringTable sharedStrings;
    // One flag per XF record: 1 when its number format shows a date or a time.
    std::vector<std::uint8_t> dateXfs;
    // The worksheets in workbook order (chart and macro sheets left out).
    std::vector<XlsSheetEntry> sheets;

    bool isDateXf(std::uint16_t xf) const { return xf < dateXfs.size() && dateXfs[xf] != 0; }
};

// Reads the globals substream at the start of stream, leaving the cursor after its EOF.
// isWorkbookStream tells BIFF8 from BIFF5 when the BOF record does not say. codePage is set
// from the CODEPAGE record, for the 8-bit strings of BIFF5/7. Throws WorkbookFormatError for
// a damaged, encrypted or pre-Excel 5 workbook, and for a shared string table beyond the
// memory budget, which the table's storage is charged to.
XlsGlobals readXlsGlobals(BiffStream& stream, bool isWorkbookStream, BiffCodePage& codePage,
                          WorkbookMemoryBudget& memory);

} // namespace pelgro::biff
