#include "NumberFormatDates.h"

namespace pelgro::xlsx {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isDateCode(char c)
{
    c = lower(c);
    return c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's';
}

// [h], [hh], [mm], [ss] ...: one time letter repeated.
bool isElapsedSection(std::string_view inside)
{
    if (inside.empty())
        return false;
    const char first = lower(inside.front());
    if (first != 'h' && first != 'm' && first != 's')
        return false;
    for (char c : inside) {
        if (lower(c) != first)
            return false;
    }
    return true;
}

} // namespace

bool isBuiltInDateFormat(int numFmtId)
{
    return (numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 45 && numFmtId <= 47);
}

bool isDateFormatCode(std::string_view code)
{
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        switch (c) {
        case '"': {
            const std::size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos)
                return false;
            i = close;
            break;
        }
        case '\\':
        case '_':
        case '*':
            ++i; // the next character is shown or used as padding, not a code
            break;
        case '[': {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                return false;
            if (isElapsedSection(code.substr(i + 1, close - i - 1)))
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

} // namespace pelgro::xlsx
