#include "CellReference.h"

#include "../Worksheet.h"

namespace pelgro::xlsx {

CellReference parseCellReference(std::string_view text)
{
    CellReference ref;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$')
        ++i;
    long long column = 0;
    const std::size_t lettersFrom = i;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        if (column <= Worksheet::kMaxColumns)
            column = column * 26 + (c - 'A' + 1);
    }
    if (i == lettersFrom)
        return ref;
    if (i < text.size() && text[i] == '$')
        ++i;
    long long row = 0;
    const std::size_t digitsFrom = i;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return ref;
        if (row <= Worksheet::kMaxRows)
            row = row * 10 + (c - '0');
    }
    if (i == digitsFrom || row == 0)
        return ref;
    if (column > Worksheet::kMaxColumns) {
        ref.status = CellReference::Status::BeyondColumns;
        return ref;
    }
    if (row > Worksheet::kMaxRows) {
        ref.status = CellReference::Status::BeyondRows;
        return ref;
    }
    ref.status = CellReference::Status::Ok;
    ref.row = static_cast<int>(row);
    ref.column = static_cast<int>(column);
    return ref;
}

QString cellReferenceText(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(static_cast<char16_t>(u'A' + (c - 1) % 26)));
    return letters + QString::number(row);
}

} // namespace pelgro::xlsx
