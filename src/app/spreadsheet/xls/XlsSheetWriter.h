#pragma once

namespace pelgro {
class Worksheet;
}

namespace pelgro::biff {

class BiffSharedStrings;
class BiffWriter;

// Checks that the sheet fits an .xls file: at most 65,536 rows and 256 columns, texts of
// at most 32,767 characters, no cell holding a list. Throws WorkbookFormatError naming the
// sheet and the limit.
void checkXlsSheet(const Worksheet& sheet);

// Writes the worksheet substream (BOF to EOF) of a checked sheet into out, which starts
// empty; texts go into strings. The active sheet is shown selected. Numbers that are not
// finite, which a sheet cannot hold, are written as #NUM!.
void writeXlsSheet(BiffWriter& out, const Worksheet& sheet, BiffSharedStrings& strings,
                   bool active);

} // namespace pelgro::biff
