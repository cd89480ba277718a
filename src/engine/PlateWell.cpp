#include "PlateWell.h"

#include "support/Value.h"

namespace pelgro {

// Read by hand rather than by a regular expression: a screen has a well id in every row.
std::optional<PlateWell> PlateWell::parse(const QString& text)
{
    const QString trimmed = trimSpaces(text);
    const auto upper = [](QChar c) { return static_cast<char16_t>(c.unicode() & ~0x20); };
    const auto isLetter = [&upper](QChar c) { return upper(c) >= u'A' && upper(c) <= u'Z'; };
    qsizetype i = 0;
    while (i < trimmed.size() && i < 3 && isLetter(trimmed[i]))
        ++i;
    if (i == 0 || i > 2 || i == trimmed.size())
        return std::nullopt;
    int row = upper(trimmed[i - 1]) - u'A' + 1;
    if (i == 2) {
        if (upper(trimmed[0]) != u'A')
            return std::nullopt;
        row += 26;
    }
    int column = 0;
    for (qsizetype j = i; j < trimmed.size(); ++j) {
        const char16_t c = trimmed[j].unicode();
        if (c < u'0' || c > u'9' || column > 1000)
            return std::nullopt;
        column = column * 10 + (c - u'0');
    }
    const PlateFormat largest = PlateFormat::fitting(32, 48);
    if (column < 1 || row > largest.rows || column > largest.columns)
        return std::nullopt;
    return PlateWell{row, column};
}

QString PlateWell::name() const
{
    QString letters;
    if (row > 26)
        letters = QStringLiteral("A") + QChar(static_cast<char16_t>(u'A' + row - 27));
    else
        letters = QChar(static_cast<char16_t>(u'A' + row - 1));
    return letters + QStringLiteral("%1").arg(column, 2, 10, QLatin1Char('0'));
}

PlateFormat PlateFormat::fitting(int maxRow, int maxColumn)
{
    if (maxRow <= 8 && maxColumn <= 12)
        return {96, 8, 12};
    if (maxRow <= 16 && maxColumn <= 24)
        return {384, 16, 24};
    return {1536, 32, 48};
}

} // namespace pelgro
