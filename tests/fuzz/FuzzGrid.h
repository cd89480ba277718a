#pragma once

#include <memory>

namespace pelgro {
class Workbook;
}

namespace pelgro::fuzz {

class FuzzInput;

struct GridOptions {
    // Keeps date serials within the days a workbook can show (1 January 1900 to
    // 31 December 9999); otherwise any double, NaN and infinities included, is a date.
    bool plausibleDates = false;
    // Bounds the work one input can ask for.
    int maxCells = 4096;
    int maxFarJumps = 3;
};

// Decodes a fuzz input into an in-memory workbook of one to four sheets. The input is a
// small program: a header byte (sheet count), one name byte per sheet (a common name such as
// "data" or "Data", or free text that may break the sheet-name rules), then one op byte per
// cell (value kind in the low three bits, the move to the next cell in the high five) with
// the value's bytes after it. Moves step right, start a new row, skip rows, or jump far
// right or far down, so that both dense grids and a few cells at the sheet's limits occur.
std::unique_ptr<Workbook> decodeGrid(FuzzInput& in, const GridOptions& options = GridOptions());

} // namespace pelgro::fuzz
