#include "PlateWell.h"

#include <QRegularExpression>

#include "support/Value.h"

namespace pelgro {

std::optional<PlateWell> PlateWell::parse(const QString& text)
{
    static const QRegularExpression kWell(QStringLiteral("^([A-Za-z]{1,2})0*([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch match = kWell.match(trimSpaces(text));
    if (!match.hasMatch())
        return std::nullopt;
    const QString letters = match.captured(1).toUpper();
    int row = letters.back().unicode() - u'A' + 1;
    if (letters.size() == 2) {
        if (letters.front() != QLatin1Char('A'))
            return std::nullopt;
        row += 26;
    }
    const int column = match.captured(2).toInt();
    const PlateFormat largest = PlateFormat::fitting(32, 48);
    if (row > largest.rows || column > largest.columns)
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
