/*
 * Parses the short texts a cell can hold (numbers, indexes, booleans, error literals, ISO dates
 * and durations) and gives nullopt for what does not fit. The parsers trim white space first and
 * must then use up the whole remaining text, so trailing characters make a value invalid. The date
 * parser moves one position through the text with small helpers that each consume a piece and
 * report whether it was there. Seconds and the amounts in a duration go through parseXmlNumber.
 * Nothing is kept between calls.
 */
#include "XlsxScalars.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>

#include <QDate>

namespace pelgro::xlsx {

namespace {

// The result points into the caller's bytes, so it is valid only as long as they are. Text of
// nothing but white space comes back empty.
std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only ASCII letters are folded; other bytes, UTF-8 sequences among them, must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Reads exactly `digits` decimal digits at pos.
std::optional<int> fixedDigits(std::string_view text, std::size_t& pos, std::size_t digits)
{
    // pos moves only once all the digits are read, so a failed call leaves it where it was.
    if (pos + digits > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    pos += digits;
    return value;
}

bool take(std::string_view text, std::size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// "HH:MM[:SS[.fff]]" at pos, as a fraction of a day.
std::optional<double> timeOfDay(std::string_view text, std::size_t& pos)
{
    const auto hour = fixedDigits(text, pos, 2);
    if (!hour || !take(text, pos, ':'))
        return std::nullopt;
    const auto minute = fixedDigits(text, pos, 2);
    if (!minute)
        return std::nullopt;
    double second = 0;
    // Seconds are optional, but a colon after the minutes commits to them: "14:30:" fails, because
    // parseXmlNumber then gets an empty text.
    if (take(text, pos, ':')) {
        const std::size_t start = pos;
        while (pos < text.size() && ((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '.'))
            ++pos;
        const auto s = parseXmlNumber(text.substr(start, pos - start));
        // A second of 60 passes, as a leap second has it.
        if (!s || *s < 0 || *s >= 61)
            return std::nullopt;
        second = *s;
    }
    // Hour 24 is let through, so "24:00" gives 1.0, a whole day.
    if (*hour > 24 || *minute > 59)
        return std::nullopt;
    return (*hour * 3600.0 + *minute * 60.0 + second) / 86400.0;
}

// "Z" or "+HH:MM" / "-HH[MM]" at the end; anything else makes the text invalid.
bool zoneOrEnd(std::string_view text, std::size_t pos)
{
    if (pos == text.size())
        return true;
    if (text[pos] == 'Z')
        return pos + 1 == text.size();
    if (text[pos] != '+' && text[pos] != '-')
        return false;
    // The offset is checked for its form only; its value is dropped.
    ++pos;
    if (!fixedDigits(text, pos, 2))
        return false;
    take(text, pos, ':');
    if (pos < text.size() && !fixedDigits(text, pos, 2))
        return false;
    return pos == text.size();
}

} // namespace

std::optional<double> parseXmlNumber(std::string_view text)
{
    text = trimmed(text);
    // from_chars takes no leading plus sign, which the XML number form allows.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    // from_chars ignores the locale, so the decimal separator is a point whatever the user's
    // settings. It stops at the first character that does not fit, hence the comparison of end:
    // "12abc" would otherwise read as 12. It also accepts "nan" and "inf", which isfinite turns
    // away.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> parseIndex(std::string_view text)
{
    text = trimmed(text);
    long long value = 0;
    // No plus sign is stripped here, so "+5" is refused, as is a number too large for long long.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<bool> parseXmlBoolean(std::string_view text)
{
    text = trimmed(text);
    if (text == "1" || equalsIgnoringCase(text, "true"))
        return true;
    if (text == "0" || equalsIgnoringCase(text, "false"))
        return false;
    return std::nullopt;
}

std::optional<CellError> parseErrorLiteral(std::string_view text)
{
    static constexpr CellError kErrors[] = {
        CellError::Null, CellError::Div0, CellError::Value, CellError::Ref,
        CellError::Name, CellError::Num,  CellError::NA,    CellError::GettingData,
    };
    text = trimmed(text);
    // Turns ordinary text away before any literal is built for comparison.
    if (text.empty() || text.front() != '#')
        return std::nullopt;
    for (CellError code : kErrors) {
        const QByteArray literal = cellErrorText(code).toLatin1();
        if (equalsIgnoringCase(text, std::string_view(literal.constData(),
                                                      static_cast<std::size_t>(literal.size()))))
            return code;
    }
    return std::nullopt;
}

std::optional<double> parseIsoDateSerial(std::string_view text)
{
    text = trimmed(text);
    std::size_t pos = 0;
    // In a date the third character is a digit of the year, so a colon there marks a time: "06:00"
    // gives 0.25.
    if (text.size() >= 3 && text[2] == ':') { // a time without a date
        const auto time = timeOfDay(text, pos);
        if (!time || !zoneOrEnd(text, pos))
            return std::nullopt;
        return *time;
    }
    const auto year = fixedDigits(text, pos, 4);
    if (!year || !take(text, pos, '-'))
        return std::nullopt;
    const auto month = fixedDigits(text, pos, 2);
    if (!month || !take(text, pos, '-'))
        return std::nullopt;
    const auto day = fixedDigits(text, pos, 2);
    // QDate knows the month lengths and leap years, so "2023-02-29" is refused.
    if (!day || !QDate(*year, *month, *day).isValid())
        return std::nullopt;
    double time = 0;
    // Once the separator is taken a time must follow; "2024-03-05T" is invalid.
    if (take(text, pos, 'T') || take(text, pos, ' ')) {
        const auto t = timeOfDay(text, pos);
        if (!t)
            return std::nullopt;
        time = *t;
    }
    if (!zoneOrEnd(text, pos))
        return std::nullopt;
    // Excel writes a time without a date on 1899-12-30, the day its serials count from for
    // dates after February 1900; counted as the 1900 system counts the days before, that
    // day would be -1 and the time negative.
    if (*year == 1899 && *month == 12 && *day == 30)
        return time;
    // The date gives the whole part and the time the fraction: "2024-03-05T12:00" is 45356.5.
    return dateToSerial(*year, *month, *day) + time;
}

bool isBlank(std::string_view text)
{
    return trimmed(text).empty();
}

// Looks at the start only: "P1Y" passes here and is then refused by parseIsoDuration, which lets a
// caller tell a bad duration from a bad date.
bool looksLikeIsoDuration(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && text.front() == 'P';
}

std::optional<double> parseIsoDuration(std::string_view text)
{
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.front() != 'P')
        return std::nullopt;
    text.remove_prefix(1);
    // Each designator with its length in seconds, in the order they must come; counted in
    // seconds, whole hours and minutes add up to whole days exactly.
    struct Unit {
        char designator;
        bool time; // after the T
        double seconds;
    };
    // M is listed for the time part only, so months ("P1M") find no entry and are refused.
    static constexpr Unit kUnits[] = {
        {'W', false, 604800.0}, {'D', false, 86400.0}, {'H', true, 3600.0},
        {'M', true, 60.0},      {'S', true, 1.0},
    };
    double seconds = 0;
    bool inTime = false;
    bool any = false;
    std::size_t next = 0; // the first unit that may still come
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Only the first T switches to the time units; a second one reaches the digit scan below,
        // which finds no number and fails.
        if (text[pos] == 'T' && !inTime) {
            inTime = true;
            ++pos;
            if (pos == text.size())
                return std::nullopt; // a T must be followed by a time
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && ((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '.'))
            ++pos;
        if (pos == start || pos == text.size())
            return std::nullopt;
        const auto number = parseXmlNumber(text.substr(start, pos - start));
        const char designator = text[pos++];
        // The search starts after the last unit used, so units may be left out but not repeated or
        // reversed: "PT5M3H" fails, since H stands before M in the table.
        std::size_t u = next;
        while (u < std::size(kUnits) &&
               (kUnits[u].designator != designator || kUnits[u].time != inTime))
            ++u;
        if (!number || u == std::size(kUnits))
            return std::nullopt;
        seconds += *number * kUnits[u].seconds;
        next = u + 1;
        any = true;
    }
    // A bare "P" gets here without having read any unit.
    if (!any)
        return std::nullopt;
    // "P1DT12H" adds up to 86400 + 43200 = 129600 seconds, which is 1.5 days.
    const double days = seconds / 86400.0;
    return negative ? -days : days;
}

} // namespace pelgro::xlsx
