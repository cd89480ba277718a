#include "XlsRowBuffer.h"

#include "../SharedStringTable.h"
#include "../Workbook.h"
#include "../WorkbookMemoryBudget.h"
#include "../Worksheet.h"
#include "XlsErrors.h"
#include "XlsSheetReader.h"

namespace pelgro::biff {

namespace {

constexpr std::size_t kTypicalRowCells = 64;

// Error values by their code; a code no program writes reads as #N/A.
Value errorValue(std::uint8_t code)
{
    switch (static_cast<CellError>(code)) {
    case CellError::Null:
    case CellError::Div0:
    case CellError::Value:
    case CellError::Ref:
    case CellError::Name:
    case CellError::Num:
    case CellError::NA:
    case CellError::GettingData:
        return Value::error(static_cast<CellError>(code));
    }
    return Value::error(CellError::NA);
}

} // namespace

XlsRowBuffer::XlsRowBuffer(const SharedStringTable& sharedStrings, XlsCellBudget& budget)
    : sharedStrings_(sharedStrings)
    , budget_(budget)
{
    cells_.reserve(kTypicalRowCells);
}

void XlsRowBuffer::putText(std::uint16_t column, QString&& text)
{
    XlsCell cell;
    cell.kind = XlsCell::Kind::OwnText;
    cell.index = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(std::move(text));
    cells_.push_back({column, cell});
}

Value XlsRowBuffer::valueOf(const XlsCell& cell, WorkbookMemoryBudget* memory)
{
    switch (cell.kind) {
    case XlsCell::Kind::Number:
        return Value(cell.number);
    case XlsCell::Kind::Date:
        return Value::date(cell.number);
    case XlsCell::Kind::Boolean:
        return Value::boolean(cell.code != 0);
    case XlsCell::Kind::Error:
        return errorValue(cell.code);
    case XlsCell::Kind::SharedText:
        return sharedStrings_.value(cell.index); // shares the table's Value
    case XlsCell::Kind::OwnText:
        if (memory)
            memory->charge(WorkbookMemoryBudget::textBytes(texts_[cell.index].size()));
        return Value(std::move(texts_[cell.index]));
    }
    return Value();
}

void XlsRowBuffer::flushInto(Worksheet& sheet)
{
    if (cells_.empty())
        return;
    std::size_t widest = 0;
    for (std::size_t i = 1; i < cells_.size(); ++i) {
        if (cells_[i].column > cells_[widest].column)
            widest = i;
    }
    const int row = row_ + 1;
    const std::size_t width = cells_[widest].column + 1u;
    const std::size_t have = sheet.rowCells(row).size();
    if (width > have) {
        if (width - have > budget_.slotsLeft)
            throwDamaged(QStringLiteral("its cells are spread too thinly to be held in memory"));
        budget_.slotsLeft -= width - have;
    }
    // A cell given twice (a formula, then its STRING) keeps its order: the widest cell
    // stored first is the first of its column, everything else follows in file order.
    WorkbookMemoryBudget* memory = sheet.parent() ? sheet.parent()->memoryBudget() : nullptr;
    sheet.setCell(row, cells_[widest].column + 1, valueOf(cells_[widest].cell, memory));
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (i != widest)
            sheet.setCell(row, cells_[i].column + 1, valueOf(cells_[i].cell, memory));
    }
    cells_.clear();
    texts_.clear();
}

} // namespace pelgro::biff
