#include "XlsSheetWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include <QLocale>

#include "../Worksheet.h"
#include "support/OrderedWork.h"
#include "support/PooledThread.h"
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

// The text of row 1 above a cell below it, for finding the cell by its column's header;
// empty for a cell of row 1 or a column without one. row and column are 0-based.
QString columnHeading(const Worksheet& sheet, int row, int column)
{
    const QString heading = row > 0 ? sheet.cell(1, column + 1).toText() : QString();
    return heading.isEmpty() ? QString()
                             : QStringLiteral(", in the column headed \"%1\",").arg(heading);
}

// The cells are checked as they are written, which reads each cell once; nothing reaches
// the file before the whole workbook is written, so a late failure leaves no partial file.
// An .xlsx cell holds no more, so there is no other format to advise.
[[noreturn]] void throwTextTooLong(const Worksheet& sheet, int row, int column, qsizetype length)
{
    throwCause(QStringLiteral("cell (%1, %2) of the sheet \"%3\"%4 holds %5 characters, but a "
                              "cell holds at most 32,767.")
                   .arg(row + 1)
                   .arg(column + 1)
                   .arg(sheet.name(), columnHeading(sheet, row, column),
                        thousands(static_cast<int>(length))));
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

// row and column are 0-based. textIndex(text, offset) gives the shared string index of a text
// cell whose index field is at offset in out.
template <typename TextIndex>
void writeCell(BiffWriter& out, const Worksheet& sheet, int row, int column, const Value& v,
               TextIndex& textIndex)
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
        char* index = cellRecord(out, RecordId::LabelSst, 4, row, column, CellXf::General);
        BiffWriter::put32(index, textIndex(text, out.size() - 4));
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

// The used area of some rows: the last row and the columns up to the last that hold a cell.
struct UsedArea {
    int rows = 0;
    int columns = 0;

    void include(const UsedArea& other)
    {
        rows = std::max(rows, other.rows);
        columns = std::max(columns, other.columns);
    }
};

// Writes the ROW and cell records of rows first .. last (1-based, first starting a block of
// kRowBlock rows) into out.
template <typename TextIndex>
UsedArea writeRows(BiffWriter& out, const Worksheet& sheet, int first, int last,
                   TextIndex& textIndex)
{
    UsedArea used;
    struct BlockRow {
        const Value* cells;
        ColumnSpan span;
    };
    std::array<BlockRow, kRowBlock> block;
    for (int blockStart = first; blockStart <= last; blockStart += kRowBlock) {
        const int blockEnd = std::min(last, blockStart + kRowBlock - 1);
        for (int r = blockStart; r <= blockEnd; ++r) {
            const std::vector<Value>& cells = sheet.rowCells(r);
            const ColumnSpan span = spanOf(cells);
            block[static_cast<std::size_t>(r - blockStart)] = {cells.data(), span};
            if (span.end > span.first) {
                writeRowRecord(out, r - 1, span);
                used.rows = r;
                used.columns = std::max(used.columns, span.end);
            }
        }
        for (int r = blockStart; r <= blockEnd; ++r) {
            const BlockRow& row = block[static_cast<std::size_t>(r - blockStart)];
            for (int c = row.span.first; c < row.span.end; ++c)
                writeCell(out, sheet, r - 1, c, row.cells[c], textIndex);
        }
    }
    return used;
}

// Rows go to the helpers in runs of this many; a multiple of kRowBlock.
constexpr int kRowsPerRun = 32 * kRowBlock;

// A run of rows written apart from the sheet. Its texts' shared string indexes depend on
// every text before them, so each text's place is kept, with its hash and its encoding, to
// be filled in once the runs are taken in order; the encodings are made here, so that taking
// them reads no cell. A text met earlier in the same run points to that first one, so the
// table looks up each text once per run: a run repeats its plates and wells many times.
struct RowRun {
    struct Text {
        std::size_t offset; // of the index field in bytes
        const QString* text;
        std::uint32_t hash;
        std::int32_t first;    // the same text's first place in texts, -1 when this is it
        std::size_t encodedAt; // of a first text, in encoded
        std::size_t encodedSize;
        std::uint32_t index = 0; // in the table, once known
    };
    QByteArray bytes;
    std::vector<Text> texts;
    std::vector<char> encoded;
    std::size_t encodedSize = 0;
    UsedArea used;
};

// The first places of a run's distinct texts, by hash: an open-addressing table kept at most
// half full.
class RunTexts {
public:
    explicit RunTexts(std::size_t most)
    {
        std::size_t size = 16;
        while (size < 2 * most)
            size *= 2;
        slots_.assign(size, -1);
    }

    // The first place of text among texts, or -1 when it is new (and now filed as at place).
    std::int32_t firstOf(const std::vector<RowRun::Text>& texts, const QString& text,
                         std::uint32_t hash, std::int32_t place)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::int32_t at = slots_[i];
            if (at < 0) {
                slots_[i] = place;
                return -1;
            }
            const RowRun::Text& seen = texts[static_cast<std::size_t>(at)];
            if (seen.hash == hash && *seen.text == text)
                return at;
        }
    }

private:
    std::vector<std::int32_t> slots_;
};

RowRun writeRowRun(const Worksheet& sheet, int first, int last)
{
    RowRun run;
    std::size_t cells = 0;
    for (int r = first; r <= last; ++r)
        cells += sheet.rowCells(r).size();
    BiffWriter out;
    out.reserve(kRowRecordBytes * static_cast<std::size_t>(last - first + 1) +
                kMaxCellRecordBytes * cells);
    RunTexts distinct(cells);
    auto keepText = [&](const QString& text, std::size_t offset) {
        const std::uint32_t hash = BiffSharedStrings::hashOf(text);
        const auto place = static_cast<std::int32_t>(run.texts.size());
        const std::int32_t earlier = distinct.firstOf(run.texts, text, hash, place);
        std::size_t size = 0;
        if (earlier < 0) {
            const std::size_t most = BiffSharedStrings::mostBytes(text);
            if (run.encoded.size() - run.encodedSize < most)
                run.encoded.resize(std::max(2 * run.encoded.size(), run.encodedSize + most));
            size = BiffSharedStrings::encodeAt(run.encoded.data() + run.encodedSize, text);
        }
        run.texts.push_back({offset, &text, hash, earlier, run.encodedSize, size});
        run.encodedSize += size;
        return std::uint32_t{0};
    };
    run.used = writeRows(out, sheet, first, last, keepText);
    run.bytes = out.takeData();
    return run;
}

// Copies the runs into out and fills in their texts' indexes, a run at a time on up to
// threads threads.
void placeRuns(BiffWriter& out, const std::vector<RowRun>& runs, int threads)
{
    std::vector<std::size_t> starts;
    std::size_t total = 0;
    for (const RowRun& run : runs) {
        starts.push_back(total);
        total += static_cast<std::size_t>(run.bytes.size());
    }
    char* const base = out.claim(total);
    forEachOnThreads(runs.size(), threads, [&](std::size_t i) {
        const RowRun& run = runs[i];
        char* at = base + starts[i];
        std::memcpy(at, run.bytes.constData(), static_cast<std::size_t>(run.bytes.size()));
        for (const RowRun::Text& t : run.texts)
            BiffWriter::put32(at + t.offset, t.index);
    });
}

// The records of rows 1 .. rows, formed on up to threads threads; the shared strings are
// added in the order a single pass would add them, so the stream is the same for any number.
// Runs are placed a few per thread at a time, so that a big sheet is not held twice.
UsedArea writeRowsInRuns(BiffWriter& out, const Worksheet& sheet, int rows,
                         BiffSharedStrings& strings, int threads)
{
    const auto placedTogether = static_cast<std::size_t>(2 * threads);
    UsedArea used;
    std::vector<RowRun> runs;
    produceInOrder<RowRun>(
        (rows + kRowsPerRun - 1) / kRowsPerRun, threads,
        [&](int i) {
            const int first = 1 + i * kRowsPerRun;
            return writeRowRun(sheet, first, std::min(rows, first + kRowsPerRun - 1));
        },
        [&](RowRun& run) {
            for (RowRun::Text& t : run.texts) {
                t.index = t.first >= 0
                              ? strings.addAgain(run.texts[static_cast<std::size_t>(t.first)].index)
                              : strings.addEncoded(
                                    {run.encoded.data() + t.encodedAt, t.encodedSize}, t.hash);
            }
            run.encoded = {};
            used.include(run.used);
            runs.push_back(std::move(run));
            if (runs.size() == placedTogether) {
                placeRuns(out, runs, threads);
                runs.clear();
            }
        });
    placeRuns(out, runs, threads);
    return used;
}

} // namespace

void writeXlsSheet(BiffWriter& out, const Worksheet& sheet, BiffSharedStrings& strings, bool active,
                   int threads)
{
    const SheetExtent extent = checkedExtent(sheet);
    out.reserve(kFixedRecordBytes + kRowRecordBytes * static_cast<std::size_t>(extent.rows) +
                kMaxCellRecordBytes * extent.cells);
    writeBiff8Bof(out, SubstreamType::Worksheet);
    writeSettings(out);
    // The used area is known once the rows are written; each row is read only in its block.
    const std::size_t dimensions = out.size();
    writeDimensions(out, 0, 0);

    UsedArea used;
    if (threads > 1 && extent.rows > kRowsPerRun) {
        used = writeRowsInRuns(out, sheet, extent.rows, strings, threads);
    } else {
        auto addText = [&strings](const QString& text, std::size_t) { return strings.add(text); };
        used = writeRows(out, sheet, 1, extent.rows, addText);
    }
    patchDimensions(out, dimensions, used.rows, used.columns);
    writeWindow2(out, active);
    out.record(RecordId::Eof, {});
}

} // namespace pelgro::biff
