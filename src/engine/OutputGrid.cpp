#include "OutputGrid.h"

#include <algorithm>

#include "app/spreadsheet/Worksheet.h"
#include "support/AppError.h"
#include "support/Prefetch.h"

namespace pelgro {

namespace {
const Value kEmpty;
} // namespace

OutputGrid::OutputGrid(int firstRow)
    : firstRow_(firstRow)
{
}

const Value& OutputGrid::cellOutsideHeld(int row, int column) const
{
    Worksheet::checkCoordinates(row, column);
    return kEmpty;
}

void OutputGrid::setCellOutsideHeld(int row, int column, Value value)
{
    Worksheet::checkCoordinates(row, column);
    if (row < firstRow_)
        throw AppError::standard(ErrorNumber::InvalidCall);
    const auto c = static_cast<std::size_t>(column) - 1;
    const auto r = static_cast<std::size_t>(row - firstRow_);
    if (c >= columns_.size())
        columns_.resize(c + 1);
    std::vector<Block>& blocks = columns_[c];
    const std::size_t b = r >> kBlockShift;
    if (b >= blocks.size())
        blocks.resize(b + 1);
    if (!blocks[b])
        blocks[b] = std::make_unique<Value[]>(kBlockRows);
    blocks[b][r & (kBlockRows - 1)] = std::move(value);
    lastRow_ = std::max(lastRow_, row);
}

void OutputGrid::prefetch(int row, int column) const
{
    if (const Value* value = find(row, column))
        pelgro::prefetch(value);
}

void OutputGrid::moveInto(Worksheet& sheet)
{
    if (lastRow_ >= firstRow_)
        sheet.reserveRows(lastRow_);
    // The rows of the grid are new to the sheet, which holds the header only.
    for (int blockFirst = firstRow_; blockFirst <= lastRow_;
         blockFirst += static_cast<int>(kBlockRows)) {
        const int blockLast = std::min(lastRow_, blockFirst + static_cast<int>(kBlockRows) - 1);
        const std::size_t b = static_cast<std::size_t>(blockFirst - firstRow_) >> kBlockShift;
        for (int row = blockFirst; row <= blockLast; ++row) {
            const std::size_t r = static_cast<std::size_t>(row - blockFirst);
            // The row is as wide as its last cell that holds something, as the sheet keeps it.
            std::size_t width = columns_.size();
            while (width > 0) {
                const std::vector<Block>& blocks = columns_[width - 1];
                if (b < blocks.size() && blocks[b] && !blocks[b][r].isEmpty())
                    break;
                --width;
            }
            if (width == 0)
                continue;
            std::vector<Value> cells(width);
            for (std::size_t c = 0; c < width; ++c) {
                const std::vector<Block>& blocks = columns_[c];
                if (b < blocks.size() && blocks[b])
                    cells[c] = std::move(blocks[b][r]);
            }
            sheet.setRowCells(row, std::move(cells));
        }
        for (std::vector<Block>& blocks : columns_) {
            if (b < blocks.size())
                blocks[b].reset();
        }
    }
    clear();
}

void OutputGrid::clear()
{
    columns_.clear();
    lastRow_ = 0;
}

} // namespace pelgro
