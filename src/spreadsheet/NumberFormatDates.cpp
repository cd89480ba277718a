#include "NumberFormatDates.h"

namespace pelgro {

namespace {

bool isDateCode(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'd':
    case u'm':
    case u'y':
    case u'h':
    case u's':
        return true;
    default:
        return false;
    }
}

// [h], [hh], [m], [mm], [s], [ss]...: one time letter, repeated.
bool isElapsedTime(QStringView inside)
{
    if (inside.isEmpty())
        return false;
    const QChar first = inside.front().toLower();
    if (first != u'h' && first != u'm' && first != u's')
        return false;
    for (QChar c : inside) {
        if (c.toLower() != first)
            return false;
    }
    return true;
}

} // namespace

bool isBuiltInDateFormat(int formatIndex)
{
    const auto within = [formatIndex](int first, int last) {
        return formatIndex >= first && formatIndex <= last;
    };
    return within(14, 22) || within(27, 36) || within(45, 47) || within(50, 58) || within(71, 81);
}

bool isDateFormatCode(QStringView code)
{
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        switch (c.unicode()) {
        case u'"': {
            const qsizetype close = code.indexOf(u'"', i + 1);
            if (close < 0)
                return false;
            i = close;
            break;
        }
        case u'\\':
        case u'_':
        case u'*':
            ++i; // the next character is literal
            break;
        case u'[': {
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0)
                return false;
            if (isElapsedTime(code.sliced(i + 1, close - i - 1)))
                return true;
            i = close;
            break;
        }
        default:
            if (isDateCode(c))
                return true;
        }
    }
    return false;
}

std::optional<double> calendarSerial(double value, bool date1904)
{
    // Days from 1900-01-00 to 1904-01-01 in the 1900 system (which counts a 29 February 1900).
    constexpr double k1904Offset = 1462.0;
    // 1 January 10000.
    constexpr double kFirstSerialAfter9999 = 2958466.0;
    const double serial = date1904 ? value + k1904Offset : value;
    if (value >= 0.0 && serial < kFirstSerialAfter9999)
        return serial;
    return std::nullopt;
}

} // namespace pelgro
