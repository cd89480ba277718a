// The text a row's key is shown by, and the shorter form it is compared in.
#include "RowKeyText.h"

#include <algorithm>

#include "spreadsheet/Worksheet.h"

namespace pelgro {

namespace {

constexpr char16_t kValueEnd = u';';

// Copies text to out, folding its case when fold; false when it holds the value end or the
// mark, or when it is to be folded and holds anything but plain ASCII.
bool copyPlainValue(const QString& text, bool fold, char16_t*& out)
{
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype length = text.size();
    char16_t* to = out;
    char16_t wide = 0;
    bool end = false;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = in[i];
        wide |= c;
        end |= (c == kValueEnd) | (c == kCompareKeyMark);
        const bool upper = fold && static_cast<unsigned>(c - u'A') < 26u;
        to[i] = static_cast<char16_t>(c + (upper ? 32 : 0));
    }
    if (end || (fold && wide >= 0x80))
        return false;
    out = to + length;
    return true;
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

void appendCompareKey(QString& key, const Worksheet& sheet, std::int32_t row,
                      const QStringList& names, const std::vector<std::int16_t>& positions,
                      const DerivedKeyValue* derived)
{
    // Each value is asked for once and in order: a derived one may stop the run.
    QStringList values;
    values.reserve(names.size());
    bool marked = false;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const std::int16_t position = positions[static_cast<size_t>(k)];
        QString value;
        if (position > 0)
            sheet.cell(row, position).appendText(value);
        else
            value = (*derived)(names[k], position);
        marked = marked || value.contains(kValueEnd) || value.contains(kCompareKeyMark);
        values.push_back(std::move(value));
    }
    if (!marked) {
        for (const QString& value : values)
            key.append(value).append(QChar(kValueEnd));
        return;
    }
    key.append(QChar(kCompareKeyMark));
    for (const QString& value : values) {
        for (const QChar c : value) {
            if (c == kValueEnd || c == kCompareKeyMark)
                key.append(QChar(kCompareKeyMark));
            key.append(c);
        }
        key.append(QChar(kValueEnd));
    }
}

// Keys are compared for every row of a run, so the usual cells are written straight into the
// run's buffer: small whole numbers without a detour through text conversion.
char16_t* writePlainCompareKey(char16_t* out, const Worksheet& sheet, std::int32_t row,
                               const std::vector<std::int16_t>& positions, bool fold)
{
    char16_t* const limit = out + kPlainCompareKeyRoom;
    for (const std::int16_t position : positions) {
        const Value& cell = sheet.cell(row, position);
        const std::ptrdiff_t left = limit - out;
        switch (cell.type()) {
        case ValueType::Empty:
            break;
        case ValueType::Text:
            if (cell.text().size() >= left || !copyPlainValue(cell.text(), fold, out))
                return nullptr;
            break;
        case ValueType::Number: {
            if (left <= Value::kWholeNumberRoom)
                return nullptr;
            const double n = cell.number();
            if (n >= 1 && n < 1e9 && static_cast<double>(static_cast<std::uint32_t>(n)) == n) {
                char16_t digits[10];
                int count = 0;
                for (auto whole = static_cast<std::uint32_t>(n); whole != 0; whole /= 10)
                    digits[count++] = static_cast<char16_t>(u'0' + whole % 10);
                while (count > 0)
                    *out++ = digits[--count];
                break;
            }
            char digits[Value::kWholeNumberRoom];
            const int length = Value::wholeNumberText(n, digits);
            if (length == 0)
                return nullptr;
            out = std::copy_n(digits, length, out);
            break;
        }
        default:
            return nullptr;
        }
        if (out == limit)
            return nullptr;
        *out++ = kValueEnd;
    }
    return out;
}

} // namespace pelgro
