#include "XlsxSheetXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "../Worksheet.h"
#include "../WorkbookFormatError.h"
#include "CellReference.h"
#include "XlsxText.h"
#include "XmlTextWriter.h"

namespace pelgro::xlsx {

using namespace std::string_view_literals;

namespace {

constexpr qsizetype kMaxTextLength = 32767;
// About 16,000 cells, well under a megabyte of XML: enough to keep the threads busy,
// small enough that the blocks in flight stay a few megabytes.
constexpr int kCellsPerBlock = 16384;

std::string columnName(int column)
{
    std::string name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

// Measured values mostly have a few decimals. Those are written from an integer with the
// fewest decimals that read back to the same double: quicker than the general search for
// the shortest digits, and the same value. The check is exact, as reading "0.634" gives the
// double nearest to 634 / 1000, and so does dividing the two (both exact doubles). false
// when the value has no such form (then nothing is written).
bool appendShortDecimal(std::string& out, double value)
{
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    constexpr int kMostDecimals = 6;
    const double magnitude = std::fabs(value);
    // Zero keeps its sign through the general path; NaN fails the comparison.
    if (!(magnitude < 1e9) || value == 0)
        return false;
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        const double scaled = std::nearbyint(magnitude * kPowers[decimals]);
        if (scaled / kPowers[decimals] != magnitude)
            continue;
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(scaled)).ptr;
        const auto count = static_cast<int>(end - digits);
        if (value < 0)
            out.push_back('-');
        if (decimals == 0) {
            out.append(digits, static_cast<std::size_t>(count));
        } else if (count > decimals) {
            out.append(digits, static_cast<std::size_t>(count - decimals));
            out.push_back('.');
            out.append(end - decimals, static_cast<std::size_t>(decimals));
        } else {
            out.append("0.");
            out.append(static_cast<std::size_t>(decimals - count), '0');
            out.append(digits, static_cast<std::size_t>(count));
        }
        return true;
    }
    return false;
}

// The shortest digits that read back to the same double; the exponent as Excel writes it.
void appendDouble(std::string& out, double value)
{
    if (appendShortDecimal(out, value))
        return;
    char digits[32];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::replace(digits, end, 'e', 'E');
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// Text that reads like the `_xHHHH_` escape is protected so that it reads back as written;
// the search first, since such text is rare.
bool holdsEscapeLead(QStringView text)
{
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (units[i] == u'_' && units[i + 1] == u'x')
            return true;
    }
    return false;
}

void appendCellText(std::string& out, const QString& text)
{
    if (holdsEscapeLead(text))
        appendXmlText(out, protectLiteralEscapes(text));
    else
        appendXmlText(out, text);
}

// Empty text is no cell at all, as in the application.
bool isWritten(const Value& value)
{
    return !value.isEmpty() && !(value.isText() && value.text().isEmpty());
}

} // namespace

SheetXml::SheetXml(const Worksheet& sheet, bool selected)
    : sheet_(sheet)
    , selected_(selected)
{
    if (sheet.storedRowCount() > Worksheet::kMaxRows)
        fail(QStringLiteral("it has more than %1 rows.").arg(Worksheet::kMaxRows));
    int minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;
    for (int r = 1; r <= sheet.storedRowCount(); ++r) {
        const std::vector<Value>& cells = sheet.rowCells(r);
        if (cells.size() > static_cast<std::size_t>(Worksheet::kMaxColumns))
            fail(QStringLiteral("row %1 has more than %2 columns.")
                     .arg(r)
                     .arg(Worksheet::kMaxColumns));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (!isWritten(cells[c]))
                continue;
            const int column = static_cast<int>(c) + 1;
            if (minRow == 0)
                minRow = r;
            maxRow = r;
            minColumn = minColumn == 0 ? column : std::min(minColumn, column);
            maxColumn = std::max(maxColumn, column);
        }
    }
    for (int c = 1; c <= maxColumn; ++c)
        columnNames_.push_back(columnName(c));
    if (minRow == 0) {
        dimension_ = "A1";
    } else {
        dimension_ = columnNames_[static_cast<std::size_t>(minColumn - 1)] + std::to_string(minRow);
        if (minRow != maxRow || minColumn != maxColumn)
            dimension_ += ":" + columnNames_[static_cast<std::size_t>(maxColumn - 1)] +
                          std::to_string(maxRow);
    }
    rowsPerBlock_ = std::max(1, kCellsPerBlock / std::max(1, maxColumn));
    const int rows = maxRow;
    blockCount_ = std::max(1, (rows + rowsPerBlock_ - 1) / rowsPerBlock_);
}

void SheetXml::appendBlock(int index, std::string& out) const
{
    if (index == 0)
        appendHead(out);
    const int first = index * rowsPerBlock_ + 1;
    const int last = std::min(sheet_.storedRowCount(), first + rowsPerBlock_ - 1);
    for (int r = first; r <= last; ++r)
        appendRow(r, out);
    if (index == blockCount_ - 1)
        out.append(
            "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
            "header=\"0.3\" footer=\"0.3\"/></worksheet>");
}

void SheetXml::appendHead(std::string& out) const
{
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<dimension ref=\"");
    out.append(dimension_);
    out.append(selected_ ? "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"
                         : "\"/><sheetViews><sheetView workbookViewId=\"0\"/>");
    out.append("</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>");
}

void SheetXml::appendRow(int row, std::string& out) const
{
    const std::vector<Value>& cells = sheet_.rowCells(row);
    char digits[16];
    const char* const rowDigits = digits;
    const auto rowDigitsLength =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, row).ptr - digits);
    bool open = false;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const Value& value = cells[c];
        if (!isWritten(value))
            continue;
        const ValueType type = value.type();
        if (!open) {
            out.append("<row r=\""sv);
            out.append(rowDigits, rowDigitsLength);
            out.append("\">"sv);
            open = true;
        }
        out.append("<c r=\""sv);
        out.append(columnNames_[c]);
        out.append(rowDigits, rowDigitsLength);
        switch (type) {
        case ValueType::Number:
        case ValueType::Date: {
            const double number = type == ValueType::Number ? value.number() : value.dateSerial();
            // Not-a-number and infinities have no form in the file; they are what #NUM! means.
            if (!std::isfinite(number)) {
                out.append("\" t=\"e\"><v>#NUM!</v></c>"sv);
                break;
            }
            if (type == ValueType::Date)
                out.append(number == std::floor(number) ? "\" s=\"1"sv : "\" s=\"2"sv);
            out.append("\"><v>"sv);
            appendDouble(out, number);
            out.append("</v></c>"sv);
            break;
        }
        case ValueType::Text: {
            const QString& text = value.text();
            if (text.size() > kMaxTextLength)
                fail(QStringLiteral(
                         "the text in the cell %1 has %2 characters; a cell holds at most 32,767.")
                         .arg(cellReferenceText(row, static_cast<int>(c) + 1))
                         .arg(text.size()));
            out.append(needsSpacePreserved(text)
                           ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"sv
                           : "\" t=\"inlineStr\"><is><t>"sv);
            appendCellText(out, text);
            out.append("</t></is></c>"sv);
            break;
        }
        case ValueType::Boolean:
            out.append(value.boolean() ? "\" t=\"b\"><v>1</v></c>"sv : "\" t=\"b\"><v>0</v></c>"sv);
            break;
        case ValueType::Error:
            out.append("\" t=\"e\"><v>"sv);
            out.append(cellErrorText(value.error()).toStdString());
            out.append("</v></c>"sv);
            break;
        case ValueType::Array:
            fail(QStringLiteral("the cell %1 holds a list of values, which a cell cannot hold.")
                     .arg(cellReferenceText(row, static_cast<int>(c) + 1)));
        case ValueType::Empty:
            break;
        }
    }
    if (open)
        out.append("</row>"sv);
}

void SheetXml::fail(const QString& what) const
{
    throw WorkbookFormatError(
        QStringLiteral("the sheet \"%1\" cannot be saved: %2").arg(sheet_.name(), what));
}

} // namespace pelgro::xlsx
