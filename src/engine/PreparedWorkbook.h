#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "support/Value.h"

namespace pelgro {

// A row key with the form it is compared in and that form's hash (hashFoldedKey), made once
// and used for every lookup of the row.
struct RowKey {
    QString text;
    QString folded;
    std::size_t hash = 0;
};

// What the rows of one workbook give the run, taken from the sheet before they are walked:
// row firstRow + i has keys[i], and the data end after the last. Cells are copies of the
// sheet's, so the engine moves them into the output without reading the sheet again.
struct PreparedRows {
    std::vector<RowKey> keys;
    // One per row, when the data column is a column of the sheet.
    std::vector<Value> dataCells;
    // outputPositions.size() per row, empty where an output column is not a sheet column.
    std::vector<Value> outputCells;
};

// What the engine works out about an input workbook before walking its rows: where the run's
// columns sit and where the data begin, found by the same functions as the engine's own
// (GetHeaderRow, RefreshAvailableCols, AvailableColPosition), and, when every key column is
// a column of the sheet, its rows. Prepared by the read-ahead worker that read the workbook,
// so the engine's thread only uses it; a workbook that any of those functions fails on gets
// none, and the engine then does it all itself, failing as it would.
struct PreparedWorkbook {
    std::int32_t firstRow = 0; // the row below the header row
    std::vector<std::int16_t> keyPositions;
    std::vector<std::int16_t> outputPositions;
    std::int16_t dataPosition = 0;
    std::optional<PreparedRows> rows;
};

} // namespace pelgro
