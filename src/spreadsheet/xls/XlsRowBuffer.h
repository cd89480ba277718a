#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

#include "support/Value.h"

namespace pelgro {
class SharedStringTable;
class WorkbookMemoryBudget;
class Worksheet;
} // namespace pelgro

namespace pelgro::biff {

struct XlsCellBudget;

// One cell value as the reader found it, before it becomes a Value.
struct XlsCell {
    enum class Kind : std::uint8_t {
        Number,
        Date,
        Boolean,
        Error,
        SharedText, // index into the shared string table
        OwnText,    // index into the row buffer's own texts
    };

    Kind kind = Kind::Number;
    std::uint8_t code = 0; // boolean or error code
    std::uint32_t index = 0;
    double number = 0;

    static XlsCell numberCell(double v) { return {Kind::Number, 0, 0, v}; }
    static XlsCell dateCell(double serial) { return {Kind::Date, 0, 0, serial}; }
    static XlsCell booleanCell(bool b)
    {
        return {Kind::Boolean, b ? std::uint8_t(1) : std::uint8_t(0), 0, 0};
    }
    static XlsCell errorCell(std::uint8_t code) { return {Kind::Error, code, 0, 0}; }
    static XlsCell sharedTextCell(std::uint32_t index) { return {Kind::SharedText, 0, index, 0}; }
};

// Collects the cells of one sheet row as plain data and stores them in the sheet in one go,
// the rightmost first, so that the row's storage is allocated once at its final width and
// every Value is built once, in place. The buffer's own storage is reused from row to row.
class XlsRowBuffer {
public:
    XlsRowBuffer(const SharedStringTable& sharedStrings, XlsCellBudget& budget);

    bool empty() const { return cells_.empty(); }
    // The 0-based row the buffered cells belong to.
    std::uint16_t row() const { return row_; }
    void setRow(std::uint16_t row) { row_ = row; }

    void put(std::uint16_t column, const XlsCell& cell) { cells_.push_back({column, cell}); }
    void putText(std::uint16_t column, QString&& text);

    // Stores the buffered cells in the sheet and empties the buffer. A cell given twice
    // keeps the later value. Fails as a damaged file when the row would exceed the budget,
    // and as too large when it passes the workbook's memory budget.
    void flushInto(Worksheet& sheet);

private:
    struct Entry {
        std::uint16_t column;
        XlsCell cell;
    };

    Value valueOf(const XlsCell& cell, WorkbookMemoryBudget* memory);

    const SharedStringTable& sharedStrings_;
    XlsCellBudget& budget_;
    std::uint16_t row_ = 0;
    std::vector<Entry> cells_;
    std::vector<QString> texts_;
};

} // namespace pelgro::biff
