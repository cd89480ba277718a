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
    void readRecord(const BiffRecord& r);
    void reserveRows(const BiffRecord& r);
    void readFormula(const BiffRecord& r);
    void readMulRk(const BiffRecord& r);
    void readBoolErr(const BiffRecord& r);
    void readLabel(const BiffRecord& r);
    void readLabelSst(const BiffRecord& r);
    void readFormulaString(const BiffRecord& r);
    QString readCellString(const BiffRecord& r, std::size_t start);
    XlsCell number(double value, std::uint16_t xf) const;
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

XlsCell SheetReader::number(double value, std::uint16_t xf) const
{
    if (g_.isDateXf(xf)) {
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

void SheetReader::flushRow()
{
    if (!cells_.empty())
        cells_.flushInto(sheet());
}

QString SheetReader::readCellString(const BiffRecord& r, std::size_t start)
{
    if (g_.biff8) {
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

void SheetReader::readFormula(const BiffRecord& r)
{
    requireLength(r, 14);
    const std::uint16_t row = u16At(r.body);
    const std::uint16_t column = u16At(r.body + 2);
    const std::uint8_t* result = r.body + 6;
    stringPending_ = false;
    if (u16At(result + 6) != 0xFFFF) {
        put(r, row, column, number(f64At(result), u16At(r.body + 4)));
        return;
    }
    switch (result[0]) {
    case 0: // text, in the STRING record that follows
        rowFor(r, row, column).putText(column, QString());
        stringPending_ = true;
        pendingRow_ = row;
        pendingColumn_ = column;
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
    default:
        break;
    }
}

void SheetReader::readFormulaString(const BiffRecord& r)
{
    if (!stringPending_)
        return;
    stringPending_ = false;
    rowFor(r, pendingRow_, pendingColumn_).putText(pendingColumn_, readCellString(r, 0));
}

void SheetReader::readMulRk(const BiffRecord& r)
{
    requireLength(r, 6);
    const std::uint16_t row = u16At(r.body);
    const std::uint16_t first = u16At(r.body + 2);
    const std::size_t count = (r.length - 6u) / 6u;
    if (first + count > kMaxColumns)
        throwDamaged(
            QStringLiteral("the cell record at offset %1 runs beyond the 256 columns of an "
                           ".xls sheet")
                .arg(r.offset));
    const std::uint8_t* p = r.body + 4;
    for (std::size_t i = 0; i < count; ++i, p += 6)
        put(r, row, static_cast<std::uint16_t>(first + i), number(rkValue(u32At(p + 2)), u16At(p)));
}

void SheetReader::readBoolErr(const BiffRecord& r)
{
    requireLength(r, 8);
    const std::uint8_t value = r.body[6];
    put(r, u16At(r.body), u16At(r.body + 2),
        r.body[7] ? XlsCell::errorCell(value) : XlsCell::booleanCell(value != 0));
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
    case RecordId::LabelSst:
        readLabelSst(r);
        break;
    case RecordId::Label:
    case RecordId::RString:
        readLabel(r);
        break;
    case RecordId::BoolErr:
        readBoolErr(r);
        break;
    case RecordId::Formula:
        readFormula(r);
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
        // ARRAY, SHRFMLA and TABLE may stand between a FORMULA and its STRING.
        return;
    }
    stringPending_ = false;
}

void SheetReader::read()
{
    BiffStream s = stream_;
    s.seek(entry_.offset);
    BiffRecord r;
    if (!s.next(r) || r.id != RecordId::Bof)
        throwDamaged(
            QStringLiteral("the sheet \"%1\" does not start with a BOF record at offset %2")
                .arg(entry_.name, QString::number(entry_.offset)));
    const bool worksheet = r.length < 4 || u16At(r.body + 2) == SubstreamType::Worksheet;
    int depth = 1;
    while (s.next(r)) {
        if (r.id == RecordId::Bof) {
            ++depth; // a chart embedded in the sheet, with its own BOF ... EOF
            continue;
        }
        if (r.id == RecordId::Eof) {
            if (--depth == 0) {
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
