// The text a row's key is compared by.
#include "RowKeyText.h"

#include <algorithm>
#include <cstring>

#include "app/spreadsheet/Worksheet.h"

namespace pelgro {

namespace {

char16_t* copyText(const QString& text, char16_t* out)
{
    std::memcpy(out, text.constData(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    return out + text.size();
}

} // namespace

void appendRowKey(QString& key, const Worksheet& sheet, std::int32_t row, const QStringList& names,
                  const std::vector<std::int16_t>& positions, const DerivedKeyValue* derived)
{
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString& name = names[k];
        key.append(name).append(QLatin1Char('='));
        const std::int16_t position = positions[static_cast<size_t>(k)];
        if (position > 0)
            sheet.cell(row, position).appendText(key);
        else
            key.append((*derived)(name, position));
        key.append(QLatin1Char(';'));
    }
}

// Keys are built for every row of a run: the usual cells are measured first, so that the
// text is written in place after one resize instead of a growing append per piece.
bool appendPlainRowKey(QString& key, const Worksheet& sheet, std::int32_t row,
                       const QStringList& names, const std::vector<std::int16_t>& positions)
{
    constexpr std::size_t kMostKeyColumns = 16;
    const std::size_t count = positions.size();
    if (count > kMostKeyColumns)
        return false;
    const Value* cells[kMostKeyColumns];
    qsizetype room = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Value& cell = sheet.cell(row, positions[k]);
        if (cell.isText())
            room += cell.text().size();
        else if (cell.type() == ValueType::Number)
            room += Value::kWholeNumberRoom;
        else if (!cell.isEmpty())
            return false;
        cells[k] = &cell;
        room += names[static_cast<qsizetype>(k)].size() + 2;
    }
    const qsizetype start = key.size();
    key.resize(start + room);
    char16_t* out = reinterpret_cast<char16_t*>(key.data()) + start;
    for (std::size_t k = 0; k < count; ++k) {
        const QString& name = names[static_cast<qsizetype>(k)];
        out = copyText(name, out);
        *out++ = u'=';
        const Value& cell = *cells[k];
        if (cell.isText()) {
            out = copyText(cell.text(), out);
        } else if (cell.type() == ValueType::Number) {
            char digits[Value::kWholeNumberRoom];
            const int length = Value::wholeNumberText(cell.number(), digits);
            if (length == 0) {
                key.resize(start);
                return false;
            }
            out = std::copy_n(digits, length, out);
        }
        *out++ = u';';
    }
    key.resize(out - reinterpret_cast<const char16_t*>(key.constData()));
    return true;
}

} // namespace pelgro
