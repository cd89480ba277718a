#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "support/Value.h"

namespace pelgro {

// Where one row's compare key (appendCompareKey) stands in its PreparedRows, in the form
// mdicKeyRows compares it (foldKey), with that form's hash (hashFoldedKey), made once and used
// for every lookup of the row.
struct RowKey {
    qsizetype folded = 0;
    qsizetype foldedLength = 0;
    std::size_t hash = 0;
};

// The keys of the rows of one workbook, taken from the sheet before they are walked: row
// firstRow + i has keys[i], and the data end after the last. All keys share one buffer, so
// preparing a row allocates nothing; mdicKeyRows copies a key only when it adds it. The key
// text a message shows is built again from the sheet for the one row that needs it.
struct PreparedRows {
    std::vector<char16_t> chars;
    std::vector<RowKey> keys;
    // When a worker prepared the rows: each row's data cell, then its output cells in the
    // run's order, cellsPerRow to a row, copied from the sheet where the column is one of its
    // columns (empty otherwise). The engine moves them out instead of reading the sheet, whose
    // rows another processor wrote.
    std::vector<Value> cells;
    std::size_t cellsPerRow = 0;

    Value* cellsOf(std::size_t index)
    {
        return cells.empty() ? nullptr : cells.data() + index * cellsPerRow;
    }

    QStringView folded(const RowKey& key) const
    {
        return QStringView(chars.data() + key.folded, key.foldedLength);
    }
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
