#include "XlsxSheetXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include <QLocale>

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
// What a row and each cell of it take at most, mostly: a number of a few decimals, or a
// short text.
constexpr std::size_t kRowBytes = 32;
constexpr std::size_t kCellBytes = 48;

std::string columnName(int column)
{
    std::string name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

// Copies a literal without its terminating NUL; the length is known when compiled, so the
// copy is a few moves rather than a call.
template <std::size_t N> char* put(char* at, const char (&literal)[N])
{
    std::memcpy(at, literal, N - 1);
    return at + N - 1;
}

// Measured values mostly have a few decimals. Those are written from an integer with the
// fewest decimals that read back to the same double: quicker than the general search for
// the shortest digits, and the same value. The check is exact, as reading "0.634" gives the
// double nearest to 634 / 1000, and so does dividing the two (both exact doubles). nullptr
// when the value has no such form (then nothing is written).
char* putShortDecimal(char* at, double value)
{
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    constexpr int kMostDecimals = 6;
    const double magnitude = std::fabs(value);
    // Zero keeps its sign through the general path; NaN fails the comparison.
    if (!(magnitude < 1e9) || value == 0)
        return nullptr;
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        // Below 1e15 adding a half and truncating rounds to the nearest integer; a value
        // that lies halfway fails the check below whichever way it went.
        const auto scaled = static_cast<long long>(magnitude * kPowers[decimals] + 0.5);
        if (static_cast<double>(scaled) / kPowers[decimals] != magnitude)
            continue;
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, scaled).ptr;
        const auto count = static_cast<int>(end - digits);
        if (value < 0)
            *at++ = '-';
        if (decimals == 0) {
            std::memcpy(at, digits, static_cast<std::size_t>(count));
            return at + count;
        }
        if (count > decimals) {
            std::memcpy(at, digits, static_cast<std::size_t>(count - decimals));
            at += count - decimals;
            *at++ = '.';
            std::memcpy(at, end - decimals, static_cast<std::size_t>(decimals));
            return at + decimals;
        }
        at = put(at, "0.");
        std::memset(at, '0', static_cast<std::size_t>(decimals - count));
        at += decimals - count;
        std::memcpy(at, digits, static_cast<std::size_t>(count));
        return at + count;
    }
    return nullptr;
}

// The shortest digits that read back to the same double, at most 24 characters; the
// exponent as Excel writes it.
char* putDouble(char* at, double value)
{
    if (char* end = putShortDecimal(at, value))
        return end;
    char* end = std::to_chars(at, at + 32, value).ptr;
    std::replace(at, end, 'e', 'E');
    return end;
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

// Most texts of a sheet (wells, IDs, names) are short printable ASCII that stands for
// itself: no character to escape, no "_x" that reads like an escape, no space at either end
// to preserve. Such a text is copied at once, in a single pass; nullptr for any other text
// (then nothing is written).
constexpr qsizetype kMostPlainText = 48;
char* putPlainText(char* at, const QString& text)
{
    const qsizetype n = text.size();
    if (n == 0 || n > kMostPlainText)
        return nullptr;
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    bool plain = units[0] != u' ' && units[n - 1] != u' ';
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        plain &= isPlainXmlChar(c) && !(c == u'_' && i + 1 < n && units[i + 1] == u'x');
        at[i] = static_cast<char>(c);
    }
    return plain ? at + n : nullptr;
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
    // The used area is found from each row's ends: in a row that starts left of the area
    // found so far and ends inside it, nothing between is read.
    int minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;
    for (int r = 1; r <= sheet.storedRowCount(); ++r) {
        const std::vector<Value>& cells = sheet.rowCells(r);
        if (cells.size() > static_cast<std::size_t>(Worksheet::kMaxColumns))
            fail(QStringLiteral("row %1 has more than %2 columns.")
                     .arg(r)
                     .arg(Worksheet::kMaxColumns));
        std::size_t first = 0;
        while (first < cells.size() && !isWritten(cells[first]))
            ++first;
        if (first == cells.size())
            continue;
        if (minRow == 0)
            minRow = r;
        maxRow = r;
        const int firstColumn = static_cast<int>(first) + 1;
        minColumn = minColumn == 0 ? firstColumn : std::min(minColumn, firstColumn);
        // Past the first written cell, only a later one beyond the area found so far counts.
        std::size_t end = cells.size();
        while (end > first + 1 && static_cast<int>(end) > maxColumn && !isWritten(cells[end - 1]))
            --end;
        maxColumn = std::max(maxColumn, static_cast<int>(end));
    }
    for (int c = 1; c <= maxColumn; ++c) {
        const std::string name = columnName(c);
        ColumnName& padded = columnNames_.emplace_back();
        std::memset(padded.letters, 0, sizeof padded.letters);
        std::memcpy(padded.letters, name.data(), name.size());
        padded.size = static_cast<unsigned char>(name.size());
    }
    if (minRow == 0) {
        dimension_ = "A1";
    } else {
        dimension_ = columnName(minColumn) + std::to_string(minRow);
        if (minRow != maxRow || minColumn != maxColumn) {
            dimension_ += ':';
            dimension_ += columnName(maxColumn);
            dimension_ += std::to_string(maxRow);
        }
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
    // Room for what a block of measured values mostly takes, so that the block is not
    // copied as it grows; room never touched costs no memory. It is counted from the cells
    // the rows hold: a sheet as wide as its widest row would give every row of a sparse sheet
    // room for thousands of cells.
    std::size_t cells = 0;
    for (int r = first; r <= last; ++r)
        cells += sheet_.rowCells(r).size();
    if (last >= first)
        out.reserve(out.size() + static_cast<std::size_t>(last - first + 1) * kRowBytes +
                    cells * kCellBytes);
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
    // The row number padded to a word: the longest, 1048576, has seven digits.
    char rowDigits[8] = {};
    const auto rowDigitsLength = static_cast<std::size_t>(
        std::to_chars(rowDigits, rowDigits + sizeof rowDigits, row).ptr - rowDigits);
    bool open = false;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const Value& value = cells[c];
        if (!isWritten(value))
            continue;
        const ValueType type = value.type();
        // A cell's markup is formed here and appended at once: a reference, a style, a
        // number of at most 24 characters or a short plain text, and the tags.
        char markup[160];
        char* at = markup;
        if (!open) {
            at = put(at, "<row r=\"");
            std::memcpy(at, rowDigits, sizeof rowDigits);
            at = put(at + rowDigitsLength, "\">");
            open = true;
        }
        at = put(at, "<c r=\"");
        const ColumnName& column = columnNames_[c];
        std::memcpy(at, column.letters, sizeof column.letters);
        at += column.size;
        std::memcpy(at, rowDigits, sizeof rowDigits);
        at += rowDigitsLength;
        switch (type) {
        case ValueType::Number:
        case ValueType::Date: {
            const double number = type == ValueType::Number ? value.number() : value.dateSerial();
            // Not-a-number and infinities have no form in the file; they are what #NUM! means.
            if (!std::isfinite(number)) {
                at = put(at, "\" t=\"e\"><v>#NUM!</v></c>");
                break;
            }
            if (type == ValueType::Date)
                at = number == std::floor(number) ? put(at, "\" s=\"1") : put(at, "\" s=\"2");
            at = put(putDouble(put(at, "\"><v>"), number), "</v></c>");
            break;
        }
        case ValueType::Text: {
            const QString& text = value.text();
            if (text.size() > kMaxTextLength)
                failTextTooLong(row, static_cast<int>(c) + 1, text.size());
            if (char* end = putPlainText(put(at, "\" t=\"inlineStr\"><is><t>"), text)) {
                at = put(end, "</t></is></c>");
                break;
            }
            at = needsSpacePreserved(text)
                     ? put(at, "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                     : put(at, "\" t=\"inlineStr\"><is><t>");
            out.append(markup, static_cast<std::size_t>(at - markup));
            appendCellText(out, text);
            at = put(markup, "</t></is></c>");
            break;
        }
        case ValueType::Boolean:
            at = value.boolean() ? put(at, "\" t=\"b\"><v>1</v></c>")
                                 : put(at, "\" t=\"b\"><v>0</v></c>");
            break;
        case ValueType::Error:
            at = put(at, "\" t=\"e\"><v>");
            out.append(markup, static_cast<std::size_t>(at - markup));
            out.append(cellErrorText(value.error()).toStdString());
            at = put(markup, "</v></c>");
            break;
        case ValueType::Array:
            fail(QStringLiteral("the cell %1 holds a list of values, which a cell cannot hold.")
                     .arg(cellReferenceText(row, static_cast<int>(c) + 1)));
        case ValueType::Empty:
            break;
        }
        out.append(markup, static_cast<std::size_t>(at - markup));
    }
    if (open)
        out.append("</row>"sv);
}

// The column's header is named too, where row 1 has one above the cell, so that the text
// can be found by it.
void SheetXml::failTextTooLong(int row, int column, qsizetype length) const
{
    const QString heading = row > 1 ? sheet_.cell(1, column).toText() : QString();
    fail(QStringLiteral("the text in the cell %1%2 has %3 characters; a cell holds at most 32,767.")
             .arg(cellReferenceText(row, column),
                  heading.isEmpty() ? QString()
                                    : QStringLiteral(", in the column headed \"%1\",").arg(heading),
                  QLocale(QLocale::English).toString(length)));
}

void SheetXml::fail(const QString& what) const
{
    throw WorkbookFormatError(
        QStringLiteral("the sheet \"%1\" cannot be saved: %2").arg(sheet_.name(), what));
}

} // namespace pelgro::xlsx
