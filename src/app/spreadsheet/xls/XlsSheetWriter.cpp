#include "XlsSheetWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include <QLocale>

#include "../Worksheet.h"
#include "BiffRecordIds.h"
#include "BiffSharedStrings.h"
#include "BiffWriter.h"
#include "XlsErrors.h"
#include "XlsGlobalsWriter.h"

namespace pelgro::biff {

namespace {

constexpr qsizetype kMaxTextLength = 32767;
constexpr int kRowBlock = 32; // ROW records go in blocks of 32, each followed by its cells
// Upper bounds of what a sheet's records take, to size its stream once: a ROW record, the
// largest cell record (NUMBER) and everything else of the substream.
constexpr std::size_t kRowRecordBytes = 20;
constexpr std::size_t kMaxCellRecordBytes = 18;
constexpr std::size_t kFixedRecordBytes = 512;

// The used columns of a row: first and one past the last non-empty cell; first == end when
// the row is empty.
struct ColumnSpan {
    int first = 0;
    int end = 0;
};

ColumnSpan spanOf(const std::vector<Value>& cells)
{
    int last = static_cast<int>(cells.size());
    while (last > 0 && cells[static_cast<std::size_t>(last - 1)].isEmpty())
        --last;
    int first = 0;
    while (first < last && cells[static_cast<std::size_t>(first)].isEmpty())
        ++first;
    return first < last ? ColumnSpan{first, last} : ColumnSpan{};
}

QString thousands(int n)
{
    return QLocale(QLocale::English).toString(n);
}

// The cells are checked as they are written, which reads each cell once; nothing reaches
// the file before the whole workbook is written, so a late failure leaves no partial file.
[[noreturn]] void throwTextTooLong(const Worksheet& sheet, int row, int column, qsizetype length)
{
    throwCause(QStringLiteral("cell (%1, %2) of the sheet \"%3\" holds %4 characters, but an .xls "
                              "cell holds at most 32,767; save the workbook as .xlsx instead.")
                   .arg(row + 1)
                   .arg(column + 1)
                   .arg(sheet.name(), thousands(static_cast<int>(length))));
}

[[noreturn]] void throwListInCell(const Worksheet& sheet, int row, int column)
{
    throwCause(QStringLiteral("cell (%1, %2) of the sheet \"%3\" holds a list of values, which "
                              "no workbook cell can hold.")
                   .arg(row + 1)
                   .arg(column + 1)
                   .arg(sheet.name()));
}

// Cell records are written whole, header and all: a sheet holds hundreds of thousands of
// them. Returns where the valueBytes after the row, column and XF go.
char* cellRecord(BiffWriter& out, std::uint16_t id, std::size_t valueBytes, int row, int column,
                 std::uint16_t xf)
{
    char* p = out.fixedRecord(id, 6 + valueBytes);
    BiffWriter::put16(p, static_cast<std::uint16_t>(row));
    BiffWriter::put16(p + 2, static_cast<std::uint16_t>(column));
    BiffWriter::put16(p + 4, xf);
    return p + 6;
}

void writeBoolErr(BiffWriter& out, int row, int column, std::uint8_t value, bool isError)
{
    char* p = cellRecord(out, RecordId::BoolErr, 2, row, column, CellXf::General);
    p[0] = static_cast<char>(value);
    p[1] = isError ? 1 : 0;
}

// Integers of 30 bits and doubles whose low 34 bits are zero fit an RK record. The integer
// test is a round trip through int32 (false for NaN and the infinities, which fail the range
// test), cheaper than std::trunc where the CPU baseline has no rounding instruction.
void writeNumber(BiffWriter& out, int row, int column, double value, std::uint16_t xf)
{
    if (value >= -536870912.0 && value < 536870912.0) {
        const auto integer = static_cast<std::int32_t>(value);
        if (static_cast<double>(integer) == value && !(integer == 0 && std::signbit(value))) {
            const auto rk = (static_cast<std::uint32_t>(integer) << 2) | 0x02u;
            BiffWriter::put32(cellRecord(out, RecordId::Rk, 4, row, column, xf), rk);
            return;
        }
    }
    if (!std::isfinite(value)) {
        writeBoolErr(out, row, column, static_cast<std::uint8_t>(CellError::Num), true);
        return;
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if ((bits & 0x3FFFFFFFFull) == 0)
        BiffWriter::put32(cellRecord(out, RecordId::Rk, 4, row, column, xf),
                          static_cast<std::uint32_t>(bits >> 32));
    else
        BiffWriter::put64(cellRecord(out, RecordId::Number, 8, row, column, xf), bits);
}

// row and column are 0-based.
void writeCell(BiffWriter& out, const Worksheet& sheet, int row, int column, const Value& v,
               BiffSharedStrings& strings)
{
    switch (v.type()) {
    case ValueType::Empty:
        break;
    case ValueType::Array:
        throwListInCell(sheet, row, column);
    case ValueType::Number:
        writeNumber(out, row, column, v.number(), CellXf::General);
        break;
    case ValueType::Date: {
        const double serial = v.dateSerial();
        writeNumber(out, row, column, serial,
                    serial == std::floor(serial) ? CellXf::Date : CellXf::DateTime);
        break;
    }
    case ValueType::Text: {
        const QString& text = v.text();
        if (text.size() > kMaxTextLength)
            throwTextTooLong(sheet, row, column, text.size());
        const std::uint32_t index = strings.add(text);
        BiffWriter::put32(cellRecord(out, RecordId::LabelSst, 4, row, column, CellXf::General),
                          index);
        break;
    }
    case ValueType::Boolean:
        writeBoolErr(out, row, column, v.boolean() ? 1 : 0, false);
        break;
    case ValueType::Error:
        writeBoolErr(out, row, column, static_cast<std::uint8_t>(v.error()), true);
        break;
    }
}

void writeRowRecord(BiffWriter& out, int row, ColumnSpan span)
{
    char* p = out.fixedRecord(RecordId::Row, 16);
    BiffWriter::put16(p, static_cast<std::uint16_t>(row));
    BiffWriter::put16(p + 2, static_cast<std::uint16_t>(span.first));
    BiffWriter::put16(p + 4, static_cast<std::uint16_t>(span.end));
    BiffWriter::put16(p + 6, 0x00FF); // default height
    BiffWriter::put16(p + 8, 0);
    BiffWriter::put16(p + 10, 0);
    BiffWriter::put16(p + 12, 0x0100); // a reserved bit that must be set
    BiffWriter::put16(p + 14, CellXf::General);
}

void writeSettings(BiffWriter& out)
{
    out.record(RecordId::CalcMode, {1});
    out.record(RecordId::CalcCount, {100});
    out.record(RecordId::RefMode, {1});
    out.record(RecordId::Iteration, {0});
    out.begin(RecordId::Delta);
    out.f64(0.001);
    out.end();
    out.record(RecordId::SaveRecalc, {1});
    out.record(RecordId::PrintHeaders, {0});
    out.record(RecordId::PrintGridlines, {0});
    out.record(RecordId::GridSet, {1});
    out.record(RecordId::Guts, {0, 0, 0, 0});
    out.record(RecordId::DefaultRowHeight, {0, 0x00FF});
    out.record(RecordId::WsBool, {0x04C1});
    out.record(RecordId::DefColWidth, {8});
}

void writeDimensions(BiffWriter& out, int rows, int columns)
{
    out.begin(RecordId::Dimensions);
    out.u32(0);
    out.u32(static_cast<std::uint32_t>(rows));
    out.u16(0);
    out.u16(static_cast<std::uint16_t>(columns));
    out.u16(0);
    out.end();
}

// Fills in the used area of the DIMENSIONS record written at offset.
void patchDimensions(BiffWriter& out, std::size_t offset, int rows, int columns)
{
    out.patchU32(offset + 8, static_cast<std::uint32_t>(rows));
    out.patchU16(offset + 14, static_cast<std::uint16_t>(columns));
}

void writeWindow2(BiffWriter& out, bool active)
{
    out.begin(RecordId::Window2);
    // Grid, headers, zeros, default grid colour, outline symbols; selected and shown.
    out.u16(active ? 0x06B6 : 0x00B6);
    out.u16(0);    // top row
    out.u16(0);    // left column
    out.u16(0x40); // grid colour
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u32(0);
    out.end();
}

// The rows of a sheet to write and how many cells they store (an upper bound of the cells
// to write); the sheet's used area fits an .xls sheet.
struct SheetExtent {
    int rows = 0;
    std::size_t cells = 0;
};

// Throws WorkbookFormatError when the used area does not fit. A row can only reach past
// the last column when it stores that many cells, so the cells themselves are read only
// for a sheet that has such a row.
SheetExtent checkedExtent(const Worksheet& sheet)
{
    const int rows = sheet.lastUsedRow();
    if (rows > kMaxRows)
        throwCause(QStringLiteral("the sheet \"%1\" uses %2 rows, but an .xls sheet holds at most "
                                  "65,536; save the workbook as .xlsx instead.")
                       .arg(sheet.name(), thousands(rows)));
    SheetExtent extent;
    extent.rows = std::min(sheet.storedRowCount(), rows);
    bool wide = false;
    for (int r = 1; r <= extent.rows; ++r) {
        const std::size_t stored = sheet.rowCells(r).size();
        extent.cells += stored;
        wide = wide || stored > static_cast<std::size_t>(kMaxColumns);
    }
    if (wide) {
        const int columns = sheet.lastUsedColumn();
        if (columns > kMaxColumns)
            throwCause(QStringLiteral("the sheet \"%1\" uses %2 columns, but an .xls sheet holds "
                                      "at most 256; save the workbook as .xlsx instead.")
                           .arg(sheet.name(), thousands(columns)));
    }
    return extent;
}

} // namespace

void writeXlsSheet(BiffWriter& out, const Worksheet& sheet, BiffSharedStrings& strings, bool active)
{
    const SheetExtent extent = checkedExtent(sheet);
    out.reserve(kFixedRecordBytes + kRowRecordBytes * static_cast<std::size_t>(extent.rows) +
                kMaxCellRecordBytes * extent.cells);
    writeBiff8Bof(out, SubstreamType::Worksheet);
    writeSettings(out);
    // The used area is known once the rows are written; each row is read only in its block.
    const std::size_t dimensions = out.size();
    writeDimensions(out, 0, 0);

    int usedRows = 0;
    int usedColumns = 0;
    struct BlockRow {
        const Value* cells;
        ColumnSpan span;
    };
    std::array<BlockRow, kRowBlock> block;
    for (int blockStart = 1; blockStart <= extent.rows; blockStart += kRowBlock) {
        const int blockEnd = std::min(extent.rows, blockStart + kRowBlock - 1);
        for (int r = blockStart; r <= blockEnd; ++r) {
            const std::vector<Value>& cells = sheet.rowCells(r);
            const ColumnSpan span = spanOf(cells);
            block[static_cast<std::size_t>(r - blockStart)] = {cells.data(), span};
            if (span.end > span.first) {
                writeRowRecord(out, r - 1, span);
                usedRows = r;
                usedColumns = std::max(usedColumns, span.end);
            }
        }
        for (int r = blockStart; r <= blockEnd; ++r) {
            const BlockRow& row = block[static_cast<std::size_t>(r - blockStart)];
            for (int c = row.span.first; c < row.span.end; ++c)
                writeCell(out, sheet, r - 1, c, row.cells[c], strings);
        }
    }
    patchDimensions(out, dimensions, usedRows, usedColumns);
    writeWindow2(out, active);
    out.record(RecordId::Eof, {});
}

} // namespace pelgro::biff
