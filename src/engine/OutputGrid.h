#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "support/Value.h"

namespace pelgro {

class Worksheet;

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

    const Value& cell(int row, int column) const;
    void setCell(int row, int column, Value value);
    // A hint for a caller that will read or write the cell soon.
    void prefetch(int row, int column) const;

    // Moves every cell into the same place of sheet and leaves the grid empty.
    void moveInto(Worksheet& sheet);
    void clear();

private:
    static constexpr int kBlockShift = 11; // 2,048 rows of one column, 64 KiB
    static constexpr std::size_t kBlockRows = std::size_t{1} << kBlockShift;
    using Block = std::unique_ptr<Value[]>;

    const Value* find(int row, int column) const;

    int firstRow_;
    int lastRow_ = 0; // the bottom row written, 0 while none is
    std::vector<std::vector<Block>> columns_;
};

} // namespace pelgro
