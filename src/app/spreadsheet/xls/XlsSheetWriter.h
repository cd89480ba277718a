#pragma once

namespace pelgro {
class Worksheet;
}

namespace pelgro::biff {

class BiffSharedStrings;
class BiffWriter;

// Checks that the sheet's used area fits an .xls sheet: at most 65,536 rows and 256
// columns. Throws WorkbookFormatError naming the sheet and the limit.
void checkXlsSheet(const Worksheet& sheet);

// Writes the worksheet substream (BOF to EOF) of a checked sheet into out, which starts
// empty; texts go into strings. The active sheet is shown selected. Numbers that are not
// finite, which a sheet cannot hold, are written as #NUM!. Throws WorkbookFormatError
// naming the first cell (by rows, then columns) that holds more than 32,767 characters or
// a list of values; out and strings are then incomplete.
void writeXlsSheet(BiffWriter& out, const Worksheet& sheet, BiffSharedStrings& strings,
                   bool active);

} // namespace pelgro::biff
