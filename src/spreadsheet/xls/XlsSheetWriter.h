#pragma once

namespace pelgro {
class Worksheet;
}

namespace pelgro::biff {

class BiffSharedStrings;
class BiffWriter;

// Writes the worksheet substream (BOF to EOF) of the sheet into out, which starts empty;
// texts go into strings. The active sheet is shown selected. Numbers that are not finite,
// which a sheet cannot hold, are written as #NUM!.
//
// Throws WorkbookFormatError naming the sheet and the limit when the sheet uses more than
// 65,536 rows or 256 columns (before anything is written), or naming the first cell (by
// rows, then columns) that holds more than 32,767 characters or a list of values; out and
// strings are then incomplete.
//
// threads: how many processors may form the records; the stream is the same for any number.
void writeXlsSheet(BiffWriter& out, const Worksheet& sheet, BiffSharedStrings& strings, bool active,
                   int threads = 1);

} // namespace pelgro::biff
