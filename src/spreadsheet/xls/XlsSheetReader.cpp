#include "XlsSheetReader.h"

#include <algorithm>

#include "../NumberFormatDates.h"
#include "../Workbook.h"
#include "BiffBytes.h"
#include "BiffCodePage.h"
#include "BiffContinueReader.h"
#include "BiffRecordIds.h"
#include "BiffStream.h"
#include "BiffStrings.h"
#include "XlsErrors.h"
#include "XlsGlobals.h"
#include "XlsRowBuffer.h"

namespace pelgro::biff {

namespace {

constexpr std::uint16_t kDialogSheet = 0x0010; // WSBOOL flag

// Asked of every record: the low byte rules out all other records in one test.
bool isBof(std::uint16_t id)
{
    return (id & 0xFF) == 0x09 && (id == RecordId::Bof || isEarlyBof(id));
}

class SheetReader {
public:
    SheetReader(const BiffStream& stream, const XlsGlobals& globals, BiffCodePage& codePage,
                const XlsSheetEntry& entry, XlsCellBudget& budget, Workbook& workbook)
        : stream_(stream)
        , g_(globals)
        , codePage_(codePage)
        , entry_(entry)
        , workbook_(workbook)
        , cells_(globals.sharedStrings, budget)
    {
    }

    void read();

private:
    // Where a cell record puts its cell, and whether its number format shows dates.
    struct CellAt {
        std::uint16_t row;
        std::uint16_t column;
        bool date;
    };

    void readRecord(const BiffRecord& r);
    void readEarlyRecord(const BiffRecord& r);
    void reserveRows(const BiffRecord& r);
    void readFormula(const BiffRecord& r, const CellAt& at, const std::uint8_t* result);
    void readMulRk(const BiffRecord& r);
    void checkMulBlank(const BiffRecord& r);
    void readBoolErr(const BiffRecord& r, const CellAt& at, const std::uint8_t* value);
    void readLabel(const BiffRecord& r);
    void readLabelSst(const BiffRecord& r);
    void readFormulaString(const BiffRecord& r);
    void missingFormulaString() const;
    QString readCellString(const BiffRecord& r, std::size_t start);
    CellAt cellAt(const BiffRecord& r) const
    {
        return {u16At(r.body), u16At(r.body + 2), g_.isDateXf(u16At(r.body + 4))};
    }
    // BIFF2 cells carry three attribute bytes instead of an XF index.
    CellAt earlyCellAt(const BiffRecord& r) const;
    XlsCell number(double value, bool date) const;
    XlsCell number(double value, std::uint16_t xf) const { return number(value, g_.isDateXf(xf)); }
    Worksheet& sheet();
    // The buffer for a cell at (row, column), after checking the column and storing the
    // previous row when this cell starts another.
    XlsRowBuffer& rowFor(const BiffRecord& r, std::uint16_t row, std::uint16_t column);
    void put(const BiffRecord& r, std::uint16_t row, std::uint16_t column, const XlsCell& cell)
    {
        rowFor(r, row, column).put(column, cell);
    }
    void flushRow();
    static void requireLength(const BiffRecord& r, std::size_t length);

    const BiffStream& stream_;
    const XlsGlobals& g_;
    BiffCodePage& codePage_;
    const XlsSheetEntry& entry_;
    Workbook& workbook_;
    Worksheet* sheet_ = nullptr;
    bool dialog_ = false;
    // The FORMULA cell whose text result the next STRING record carries.
    bool stringPending_ = false;
    std::uint16_t pendingRow_ = 0;
    std::uint16_t pendingColumn_ = 0;
    std::size_t pendingOffset_ = 0;
    // The XF index of BIFF2 cells whose attributes name XF 63, from the IXFE record.
    std::uint16_t ixfe_ = 0;
    XlsRowBuffer cells_;
};

void SheetReader::requireLength(const BiffRecord& r, std::size_t length)
{
    if (r.length < length)
        throwDamaged(QStringLiteral("the record at offset %1 is too short").arg(r.offset));
}

Worksheet& SheetReader::sheet()
{
    // Created on the first cell, so that a dialog sheet (told by WSBOOL, before any cell)
    // never becomes a worksheet.
    if (!sheet_)
        sheet_ = &workbook_.addWorksheet(entry_.name);
    return *sheet_;
}

SheetReader::CellAt SheetReader::earlyCellAt(const BiffRecord& r) const
{
    const std::uint8_t* attributes = r.body + 4;
    constexpr std::uint8_t kSixBits = 0x3F;
    bool date;
    if (!g_.dateXfs.empty()) {
        const std::uint16_t xf = attributes[0] & kSixBits;
        date = g_.isDateXf(xf == kSixBits ? ixfe_ : xf);
    } else {
        date = g_.isDateFormat(attributes[1] & kSixBits);
    }
    return {u16At(r.body), u16At(r.body + 2), date};
}

XlsCell SheetReader::number(double value, bool date) const
{
    if (date) {
        if (const auto serial = calendarSerial(value, g_.date1904))
            return XlsCell::dateCell(*serial);
    }
    return XlsCell::numberCell(value);
}

XlsRowBuffer& SheetReader::rowFor(const BiffRecord& r, std::uint16_t row, std::uint16_t column)
{
    if (column >= kMaxColumns)
        throwDamaged(QStringLiteral("the cell record at offset %1 names column %2, beyond the "
                                    "256 columns of an .xls sheet")
                         .arg(r.offset)
                         .arg(column + 1));
    if (row != cells_.row() && !cells_.empty())
        flushRow();
    cells_.setRow(row);
    return cells_;
}

// A formula's text result must come before the cells of another row.
void SheetReader::flushRow()
{
    if (stringPending_)
        missingFormulaString();
    if (!cells_.empty())
        cells_.flushInto(sheet());
}

QString SheetReader::readCellString(const BiffRecord& r, std::size_t start)
{
    if (g_.biff8) {
        // Some writers leave the option byte out of an empty text.
        if (r.length == start + 2 && u16At(r.body + start) == 0)
            return QString();
        BiffContinueReader in(stream_, r, start);
        return readUnicodeString(in, false, false);
    }
    const std::uint8_t* p = r.body + start;
    return readByteString(p, r.body + r.length, 2, codePage_, r.offset);
}

void SheetReader::reserveRows(const BiffRecord& r)
{
    std::size_t rows = 0;
    if (g_.biff8 && r.length >= 8)
        rows = u32At(r.body + 4);
    else if (!g_.biff8 && r.length >= 4)
        rows = u16At(r.body + 2);
    // The claim is only a hint; no more rows than the stream could fill are reserved.
    rows = std::min({rows, static_cast<std::size_t>(kMaxRows), stream_.size() / 10});
    sheet().reserveRows(static_cast<int>(rows));
}

void SheetReader::readFormula(const BiffRecord& r, const CellAt& at, const std::uint8_t* result)
{
    if (stringPending_)
        missingFormulaString();
    const std::uint16_t row = at.row;
    const std::uint16_t column = at.column;
    if (u16At(result + 6) != 0xFFFF) {
        put(r, row, column, number(f64At(result), at.date));
        return;
    }
    switch (result[0]) {
    case 0: // text, in the STRING record that follows
        rowFor(r, row, column).putText(column, QString());
        stringPending_ = true;
        pendingRow_ = row;
        pendingColumn_ = column;
        pendingOffset_ = r.offset;
        break;
    case 1:
        put(r, row, column, XlsCell::booleanCell(result[2] != 0));
        break;
    case 2:
        put(r, row, column, XlsCell::errorCell(result[2]));
        break;
    case 3:
        rowFor(r, row, column).putText(column, QString());
        break;
    default: // a result of no known kind: no value to show
        throwDamaged(QStringLiteral("the formula at offset %1 has a result of unknown type %2")
                         .arg(r.offset)
                         .arg(result[0]));
    }
}

void SheetReader::missingFormulaString() const
{
    throwDamaged(QStringLiteral("the formula at offset %1 has a text result, but no STRING "
                                "record follows it")
                     .arg(pendingOffset_));
}

void SheetReader::readFormulaString(const BiffRecord& r)
{
    if (!stringPending_)
        return;
    stringPending_ = false;
    QString text;
    if (r.id == RecordId::String2) {
        const std::uint8_t* p = r.body;
        text = readByteString(p, r.body + r.length, 1, codePage_, r.offset);
    } else {
        text = readCellString(r, 0);
    }
    rowFor(r, pendingRow_, pendingColumn_).putText(pendingColumn_, std::move(text));
}

[[noreturn]] void multipleCellsDamaged(const BiffRecord& r)
{
    throwDamaged(
        QStringLiteral("the %1 record at offset %2 is %3 bytes long, which does not fit "
                       "the columns it names")
            .arg(r.id == RecordId::MulRk ? QStringLiteral("MULRK") : QStringLiteral("MULBLANK"))
            .arg(r.offset)
            .arg(r.length));
}

// A MULRK or MULBLANK record: row, first column, one entry of kEntryBytes per cell, last
// column. A record whose length does not hold whole entries, holds none, or disagrees
// with its last column is damaged: taking it for fewer cells would lose data unseen.
template <std::size_t kEntryBytes> std::size_t multipleCellCount(const BiffRecord& r)
{
    constexpr std::size_t kFrame = 6;
    if (r.length < kFrame + kEntryBytes || (r.length - kFrame) % kEntryBytes != 0)
        multipleCellsDamaged(r);
    const std::size_t count = (r.length - kFrame) / kEntryBytes;
    const std::size_t first = u16At(r.body + 2);
    if (u16At(r.body + r.length - 2) + std::size_t{1} != first + count)
        multipleCellsDamaged(r);
    if (first + count > kMaxColumns)
        throwDamaged(
            QStringLiteral("the cell record at offset %1 runs beyond the 256 columns of an "
                           ".xls sheet")
                .arg(r.offset));
    return count;
}

void SheetReader::readMulRk(const BiffRecord& r)
{
    const std::size_t count = multipleCellCount<6>(r);
    const std::uint16_t row = u16At(r.body);
    const std::uint16_t first = u16At(r.body + 2);
    const std::uint8_t* p = r.body + 4;
    for (std::size_t i = 0; i < count; ++i, p += 6)
        put(r, row, static_cast<std::uint16_t>(first + i), number(rkValue(u32At(p + 2)), u16At(p)));
}

void SheetReader::checkMulBlank(const BiffRecord& r)
{
    multipleCellCount<2>(r);
}

void SheetReader::readBoolErr(const BiffRecord& r, const CellAt& at, const std::uint8_t* value)
{
    put(r, at.row, at.column,
        value[1] ? XlsCell::errorCell(value[0]) : XlsCell::booleanCell(value[0] != 0));
}

void SheetReader::readLabel(const BiffRecord& r)
{
    requireLength(r, 8);
    const std::uint16_t column = u16At(r.body + 2);
    rowFor(r, u16At(r.body), column).putText(column, readCellString(r, 6));
}

void SheetReader::readLabelSst(const BiffRecord& r)
{
    requireLength(r, 10);
    const std::uint32_t index = u32At(r.body + 6);
    if (index >= g_.sharedStrings.size())
        throwDamaged(QStringLiteral("a cell refers to shared string %1, but the table holds %2")
                         .arg(index)
                         .arg(g_.sharedStrings.size()));
    put(r, u16At(r.body), u16At(r.body + 2), XlsCell::sharedTextCell(index));
}

// The records of BIFF5/8 first: this switch sees every record of every sheet.
void SheetReader::readRecord(const BiffRecord& r)
{
    switch (r.id) {
    case RecordId::Number:
        requireLength(r, 14);
        put(r, u16At(r.body), u16At(r.body + 2), number(f64At(r.body + 6), u16At(r.body + 4)));
        break;
    case RecordId::Rk:
        requireLength(r, 10);
        put(r, u16At(r.body), u16At(r.body + 2),
            number(rkValue(u32At(r.body + 6)), u16At(r.body + 4)));
        break;
    case RecordId::MulRk:
        readMulRk(r);
        break;
    case RecordId::MulBlank:
        checkMulBlank(r);
        break;
    case RecordId::LabelSst:
        readLabelSst(r);
        break;
    case RecordId::Label:
    case RecordId::RString:
        readLabel(r);
        break;
    case RecordId::BoolErr:
        requireLength(r, 8);
        readBoolErr(r, cellAt(r), r.body + 6);
        break;
    case RecordId::Formula:
        if (g_.version == 2) {
            requireLength(r, 15);
            readFormula(r, earlyCellAt(r), r.body + 7);
            return;
        }
        requireLength(r, 14);
        readFormula(r, cellAt(r), r.body + 6);
        return; // keeps the pending STRING
    case RecordId::String:
        readFormulaString(r);
        return;
    case RecordId::Dimensions:
        reserveRows(r);
        break;
    case RecordId::WsBool:
        if (r.length >= 2 && (u16At(r.body) & kDialogSheet) && !sheet_)
            dialog_ = true;
        break;
    default:
        readEarlyRecord(r);
        break;
    }
}

// The records of BIFF2 to BIFF4 that BIFF5/8 know by other identifiers or layouts. Some
// writers use them in later streams too (as other readers take them); their layout is
// the same wherever they stand. Any other record is passed over: ARRAY, SHRFMLA and TABLE
// may stand between a FORMULA and its STRING.
void SheetReader::readEarlyRecord(const BiffRecord& r)
{
    switch (r.id) {
    case RecordId::Formula3:
    case RecordId::Formula4:
        requireLength(r, 14);
        readFormula(r, cellAt(r), r.body + 6);
        return;
    case RecordId::String2:
        readFormulaString(r);
        return;
    case RecordId::Ixfe2:
        requireLength(r, 2);
        ixfe_ = u16At(r.body);
        return;
    case RecordId::Dimensions2:
        if (g_.version == 2)
            reserveRows(r);
        return;
    case RecordId::Number2:
        requireLength(r, 15);
        put(r, u16At(r.body), u16At(r.body + 2), number(f64At(r.body + 7), earlyCellAt(r).date));
        break;
    case RecordId::Integer2:
        requireLength(r, 9);
        put(r, u16At(r.body), u16At(r.body + 2), number(u16At(r.body + 7), earlyCellAt(r).date));
        break;
    case RecordId::Label2: {
        requireLength(r, 8);
        const std::uint16_t column = u16At(r.body + 2);
        const std::uint8_t* p = r.body + 7;
        rowFor(r, u16At(r.body), column)
            .putText(column, readByteString(p, r.body + r.length, 1, codePage_, r.offset));
        break;
    }
    case RecordId::BoolErr2:
        requireLength(r, 9);
        readBoolErr(r, earlyCellAt(r), r.body + 7);
        break;
    default:
        break;
    }
}

void SheetReader::read()
{
    BiffStream s = stream_;
    s.seek(entry_.offset);
    BiffRecord r;
    if (!s.next(r) || !isBof(r.id))
        throwDamaged(
            QStringLiteral("the sheet \"%1\" does not start with a BOF record at offset %2")
                .arg(entry_.name, QString::number(entry_.offset)));
    const bool worksheet = r.length < 4 || u16At(r.body + 2) == SubstreamType::Worksheet;
    int depth = 1;
    while (s.next(r)) {
        if (isBof(r.id)) {
            ++depth; // a chart embedded in the sheet, with its own BOF ... EOF
            continue;
        }
        if (r.id == RecordId::Eof) {
            if (--depth == 0) {
                if (stringPending_)
                    missingFormulaString();
                if (worksheet && !dialog_) {
                    flushRow();
                    sheet();
                }
                return;
            }
            continue;
        }
        if (depth == 1 && worksheet && !dialog_)
            readRecord(r);
    }
    throwDamaged(QStringLiteral("the sheet \"%1\" ends without an EOF record").arg(entry_.name));
}

} // namespace

void readXlsSheet(const BiffStream& stream, const XlsGlobals& globals, BiffCodePage& codePage,
                  const XlsSheetEntry& entry, XlsCellBudget& budget, Workbook& workbook)
{
    SheetReader(stream, globals, codePage, entry, budget, workbook).read();
}

} // namespace pelgro::biff
