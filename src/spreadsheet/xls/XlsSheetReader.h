#pragma once

#include <cstddef>

namespace pelgro {
class Workbook;
}

namespace pelgro::biff {

class BiffCodePage;
class BiffStream;
struct XlsGlobals;
struct XlsSheetEntry;

// How many cell slots the reader may still store. A sheet keeps each row dense up to its
// last cell, so a small file that scatters cells far to the right could otherwise ask for
// gigabytes; the budget grows with the stream size so real workbooks never meet it.
struct XlsCellBudget {
    std::size_t slotsLeft;
};

// Reads the worksheet substream that starts at entry.offset and appends it to workbook as a
// sheet named entry.name. A substream that turns out to be a chart, macro or dialog sheet
// adds nothing. Throws WorkbookFormatError for a damaged substream.
void readXlsSheet(const BiffStream& stream, const XlsGlobals& globals, BiffCodePage& codePage,
                  const XlsSheetEntry& entry, XlsCellBudget& budget, Workbook& workbook);

} // namespace pelgro::biff
