#include "OutputGrid.h"

#include <algorithm>

#include "support/PooledThread.h"
#include "spreadsheet/Worksheet.h"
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

std::vector<std::vector<Value>> OutputGrid::takeBlockRows(std::size_t b)
{
    const int blockFirst = firstRow_ + static_cast<int>(b << kBlockShift);
    const int blockLast = std::min(lastRow_, blockFirst + static_cast<int>(kBlockRows) - 1);
    std::vector<std::vector<Value>> rows(static_cast<std::size_t>(blockLast - blockFirst + 1));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The row is as wide as its last cell that holds something, as the sheet keeps it.
        std::size_t width = columns_.size();
        while (width > 0) {
            const std::vector<Block>& blocks = columns_[width - 1];
            if (b < blocks.size() && blocks[b] && !blocks[b][r].isEmpty())
                break;
            --width;
        }
        std::vector<Value>& cells = rows[r];
        cells.reserve(width);
        for (std::size_t c = 0; c < width; ++c) {
            const std::vector<Block>& blocks = columns_[c];
            if (b < blocks.size() && blocks[b])
                cells.push_back(std::move(blocks[b][r]));
            else
                cells.emplace_back();
        }
    }
    for (std::vector<Block>& blocks : columns_) {
        if (b < blocks.size())
            blocks[b].reset();
    }
    return rows;
}

void OutputGrid::moveInto(Worksheet& sheet, int threads)
{
    if (lastRow_ < firstRow_) {
        clear();
        return;
    }
    const std::size_t blockCount =
        (static_cast<std::size_t>(lastRow_ - firstRow_) >> kBlockShift) + 1;
    std::vector<std::vector<std::vector<Value>>> blockRows(blockCount);
    // Each block's cells and rows are its own, so blocks can be taken side by side.
    forEachOnThreads(blockCount, threads, [&](std::size_t b) { blockRows[b] = takeBlockRows(b); });
    sheet.reserveRows(lastRow_);
    for (std::size_t b = 0; b < blockCount; ++b) {
        const int blockFirst = firstRow_ + static_cast<int>(b << kBlockShift);
        std::vector<std::vector<Value>>& rows = blockRows[b];
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!rows[r].empty())
                sheet.setRowCells(blockFirst + static_cast<int>(r), std::move(rows[r]));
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
