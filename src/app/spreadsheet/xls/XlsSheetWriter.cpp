#include "XlsSheetWriter.h"

#include <bit>
#include <cmath>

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

void writeCellHeader(BiffWriter& out, std::uint16_t id, int row, int column, std::uint16_t xf)
{
    out.begin(id);
    out.u16(static_cast<std::uint16_t>(row));
    out.u16(static_cast<std::uint16_t>(column));
    out.u16(xf);
}

void writeBoolErr(BiffWriter& out, int row, int column, std::uint8_t value, bool isError)
{
    writeCellHeader(out, RecordId::BoolErr, row, column, CellXf::General);
    out.u8(value);
    out.u8(isError ? 1 : 0);
    out.end();
}

// Integers of 30 bits and doubles whose low 34 bits are zero fit an RK record.
void writeNumber(BiffWriter& out, int row, int column, double value, std::uint16_t xf)
{
    if (!std::isfinite(value)) {
        writeBoolErr(out, row, column, static_cast<std::uint8_t>(CellError::Num), true);
        return;
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint32_t rk = 0;
    bool fits = false;
    if (value == std::trunc(value) && value >= -536870912.0 && value < 536870912.0 &&
        !(value == 0 && std::signbit(value))) {
        rk = (static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) << 2) | 0x02u;
        fits = true;
    } else if ((bits & 0x3FFFFFFFFull) == 0) {
        rk = static_cast<std::uint32_t>(bits >> 32);
        fits = true;
    }
    if (fits) {
        writeCellHeader(out, RecordId::Rk, row, column, xf);
        out.u32(rk);
    } else {
        writeCellHeader(out, RecordId::Number, row, column, xf);
        out.f64(value);
    }
    out.end();
}

void writeCell(BiffWriter& out, int row, int column, const Value& v, BiffSharedStrings& strings)
{
    switch (v.type()) {
    case ValueType::Empty:
    case ValueType::Array:
        break;
    case ValueType::Number:
        writeNumber(out, row, column, v.number(), CellXf::General);
        break;
    case ValueType::Date: {
        const double serial = v.dateSerial();
        writeNumber(out, row, column, serial,
                    serial == std::floor(serial) ? CellXf::Date : CellXf::DateTime);
        break;
    }
    case ValueType::Text:
        writeCellHeader(out, RecordId::LabelSst, row, column, CellXf::General);
        out.u32(strings.add(v.text()));
        out.end();
        break;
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
    out.begin(RecordId::Row);
    out.u16(static_cast<std::uint16_t>(row));
    out.u16(static_cast<std::uint16_t>(span.first));
    out.u16(static_cast<std::uint16_t>(span.end));
    out.u16(0x00FF); // default height
    out.u16(0);
    out.u16(0);
    out.u16(0x0100); // a reserved bit that must be set
    out.u16(CellXf::General);
    out.end();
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

} // namespace

void checkXlsSheet(const Worksheet& sheet)
{
    const int rows = sheet.lastUsedRow();
    if (rows > kMaxRows)
        throwCause(QStringLiteral("the sheet \"%1\" uses %2 rows, but an .xls sheet holds at most "
                                  "65,536; save the workbook as .xlsx instead.")
                       .arg(sheet.name(), thousands(rows)));
    const int columns = sheet.lastUsedColumn();
    if (columns > kMaxColumns)
        throwCause(QStringLiteral("the sheet \"%1\" uses %2 columns, but an .xls sheet holds at "
                                  "most 256; save the workbook as .xlsx instead.")
                       .arg(sheet.name(), thousands(columns)));
    for (int r = 1; r <= sheet.storedRowCount(); ++r) {
        const std::vector<Value>& cells = sheet.rowCells(r);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Value& v = cells[c];
            if (v.isText() && v.text().size() > kMaxTextLength)
                throwCause(QStringLiteral("cell (%1, %2) of the sheet \"%3\" holds %4 characters, "
                                          "but an .xls cell holds at most 32,767; save the "
                                          "workbook as .xlsx instead.")
                               .arg(r)
                               .arg(c + 1)
                               .arg(sheet.name(), thousands(static_cast<int>(v.text().size()))));
            if (v.isArray())
                throwCause(QStringLiteral("cell (%1, %2) of the sheet \"%3\" holds a list of "
                                          "values, which no workbook cell can hold.")
                               .arg(r)
                               .arg(c + 1)
                               .arg(sheet.name()));
        }
    }
}

void writeXlsSheet(BiffWriter& out, const Worksheet& sheet, BiffSharedStrings& strings, bool active)
{
    writeBiff8Bof(out, SubstreamType::Worksheet);
    writeSettings(out);
    const int rowCount = std::min(sheet.storedRowCount(), kMaxRows);
    int usedRows = 0;
    int usedColumns = 0;
    for (int r = 1; r <= rowCount; ++r) {
        const ColumnSpan span = spanOf(sheet.rowCells(r));
        if (span.end > span.first) {
            usedRows = r;
            usedColumns = std::max(usedColumns, span.end);
        }
    }
    writeDimensions(out, usedRows, usedColumns);

    for (int blockStart = 1; blockStart <= usedRows; blockStart += kRowBlock) {
        const int blockEnd = std::min(usedRows, blockStart + kRowBlock - 1);
        for (int r = blockStart; r <= blockEnd; ++r) {
            const ColumnSpan span = spanOf(sheet.rowCells(r));
            if (span.end > span.first)
                writeRowRecord(out, r - 1, span);
        }
        for (int r = blockStart; r <= blockEnd; ++r) {
            const std::vector<Value>& cells = sheet.rowCells(r);
            const ColumnSpan span = spanOf(cells);
            for (int c = span.first; c < span.end; ++c)
                writeCell(out, r - 1, c, cells[static_cast<std::size_t>(c)], strings);
        }
    }
    writeWindow2(out, active);
    out.record(RecordId::Eof, {});
}

} // namespace pelgro::biff
