#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "spreadsheet/Worksheet.h"
#include "support/Value.h"

namespace pelgro {

// The output rows below the header while a run fills them, held by column in blocks of
// rows. A run writes each key's row once and then one cell per replication at rows all over
// the sheet: held by column, such a cell is one read away where a sheet row is two, and the
// run's thread allocates a block now and then instead of a row for every key. The sheet
// gets the cells row by row when the run is over, each block going once its rows are moved.
// Coordinates are the sheet's, checked as the sheet checks them (error 1004 outside it).
class OutputGrid {
public:
    // Rows above firstRow are not held here: the run writes its header to the sheet itself.
    explicit OutputGrid(int firstRow);

    const Value& cell(int row, int column) const
    {
        if (const Value* value = find(row, column))
            return *value;
        return cellOutsideHeld(row, column);
    }
    void setCell(int row, int column, Value value)
    {
        if (Value* slot = const_cast<Value*>(find(row, column))) {
            *slot = std::move(value);
            lastRow_ = std::max(lastRow_, row);
            return;
        }
        setCellOutsideHeld(row, column, std::move(value));
    }
    // A hint for a caller that will read or write the cell soon.
    void prefetch(int row, int column) const;

    // Moves every cell into the same place of sheet and leaves the grid empty. The rows are
    // formed on up to threads threads, block by block; the sheet gets them in order.
    void moveInto(Worksheet& sheet, int threads = 1);
    void clear();

private:
    static constexpr int kBlockShift = 11; // 2,048 rows of one column, 64 KiB
    static constexpr std::size_t kBlockRows = std::size_t{1} << kBlockShift;
    using Block = std::unique_ptr<Value[]>;

    // The cell's place when its block is held, nullptr otherwise. Columns are only held
    // inside the sheet; the last block of rows reaches past its end.
    const Value* find(int row, int column) const
    {
        const auto c = static_cast<std::size_t>(column) - 1;
        const auto r = static_cast<std::size_t>(row - firstRow_);
        if (row < firstRow_ || row > Worksheet::kMaxRows || c >= columns_.size())
            return nullptr;
        const std::vector<Block>& blocks = columns_[c];
        const std::size_t b = r >> kBlockShift;
        if (b >= blocks.size() || !blocks[b])
            return nullptr;
        return &blocks[b][r & (kBlockRows - 1)];
    }
    // The rows of block b as the sheet holds them, taking the cells out of the grid and
    // freeing the block; a row without any cell is left empty.
    std::vector<std::vector<Value>> takeBlockRows(std::size_t b);
    const Value& cellOutsideHeld(int row, int column) const;
    void setCellOutsideHeld(int row, int column, Value value);

    int firstRow_;
    int lastRow_ = 0; // the bottom row written, 0 while none is
    std::vector<std::vector<Block>> columns_;
};

} // namespace pelgro
