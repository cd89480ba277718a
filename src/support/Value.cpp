/*
 * Implements a cell value, its text and number forms, and spreadsheet date serials. type_ says
 * which member of the payload union is in use, so the factories set both, and the accessors check
 * the type before they read and otherwise throw through typeMismatch. Text and arrays sit in
 * reference-counted blocks that copies share. toText and appendText build the text form with the
 * help of numberToText, dateToText and cellErrorText, while toNumber goes the other way through
 * parseNumber.
 */
#include "Value.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <QDateTime>
#include <QLocale>

#include "AppError.h"

namespace pelgro {

namespace {

const QString& emptyText()
{
    static const QString empty;
    return empty;
}

// The locale's short time format, with seconds even where the locale leaves them out, so
// that two date-times one second apart never share a text form.
QString timeFormatWithSeconds(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        // Goes in after the minutes, not at the end, so "h:mm AP" becomes "h:mm:ss AP".
        const qsizetype minutes = format.lastIndexOf(QLatin1String("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QLatin1String(":ss"));
    }
    return format;
}

// A workbook's date is the text of its A1 up to the first space, so a date must show none:
// a short form with spaces in it (the C locale's "d MMM yyyy") gives way to ISO 8601.
QString shortDateFormat(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    return format.contains(QLatin1Char(' ')) ? QStringLiteral("yyyy-MM-dd") : format;
}

QString dateToText(double serial)
{
    // Outside 1900-01-00 .. 9999-12-31 no calendar date exists; show the serial itself.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0)
        return numberToText(serial);
    double days = std::floor(serial);
    double fraction = serial - days;
    // Rounding can reach a full day: 45000.999999 has 86399.91 seconds, which round to 86400, so
    // it shows as day 45001 with no time.
    long long seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    // Serials before 1 March 1900 count from 31 December 1899 because of the phantom
    // 29 February 1900 that spreadsheets keep for compatibility.
    const QDate base = days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // Day 1 gives 1 January 1900 from the first base, and day 61 gives 1 March 1900 from the
    // second.
    const QDate date = base.addDays(static_cast<qint64>(days));
    const QLocale locale;
    QString text = locale.toString(date, shortDateFormat(locale));
    // A serial at midnight shows the date alone.
    if (seconds != 0) {
        const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
        text += QLatin1Char(' ') + locale.toString(time, timeFormatWithSeconds(locale));
    }
    return text;
}

} // namespace

static_assert(sizeof(Value) == 16, "a cell costs sixteen bytes");

// An array's items, shared between copies of the value.
struct Value::ArrayData {
    // Starts at one for the value that creates the block; releaseArray deletes it when the last
    // holder goes.
    std::atomic<int> holders{1};
    std::vector<Value> items;
};

void Value::adoptText(QString&& text)
{
    type_ = ValueType::Text;
    // Empty text keeps a null block and size 0; text(), textIsBlank and operator== rely on the two
    // going together.
    payload_.text = nullptr;
    size_ = 0;
    if (text.isEmpty())
        return;
    // size_ has 32 bits, so a longer text would lose the upper part of its length.
    if (static_cast<std::uint64_t>(text.size()) > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a text of more than 4,294,967,295 characters");
    // The value keeps only the block, so the characters must begin where the block's do: a
    // literal, raw data or a string trimmed at its front is copied into a block of its own.
    QString own;
    QString::DataPointer* data = &text.data_ptr();
    // A literal or raw data has no block to count holders on, and free space at the beginning
    // means the characters start later than charactersOf would look.
    if (!data->d_ptr() || data->freeSpaceAtBegin() != 0) {
        own = QString(text.constData(), text.size());
        data = &own.data_ptr();
    }
    payload_.text = data->d_ptr();
    // This is the value's own reference; the QString drops its own when it is destroyed, and
    // release() drops this one.
    payload_.text->ref();
    size_ = static_cast<std::uint32_t>(data->size);
}

void Value::shareArray() const noexcept
{
    // Relaxed is enough, because the caller already holds the array and it cannot go away
    // meanwhile.
    payload_.array->holders.fetch_add(1, std::memory_order_relaxed);
}

void Value::releaseArray() noexcept
{
    // Acquire and release order the other holders' last use of the items before the delete.
    if (payload_.array->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete payload_.array;
}

Value Value::boolean(bool b)
{
    Value v;
    v.type_ = ValueType::Boolean;
    v.payload_.boolean = b;
    return v;
}

Value Value::date(double serial)
{
    Value v;
    v.type_ = ValueType::Date;
    v.payload_.number = serial;
    return v;
}

Value Value::error(CellError code)
{
    Value v;
    v.type_ = ValueType::Error;
    v.payload_.error = code;
    return v;
}

Value Value::array(std::vector<Value> items)
{
    Value v;
    v.payload_.array = new ArrayData{{1}, std::move(items)};
    // Set after the allocation: if new throws, v is still Empty and its destructor leaves the
    // payload alone.
    v.type_ = ValueType::Array;
    return v;
}

// Being [[noreturn]], it can end the accessors that have no value to return.
void Value::typeMismatch()
{
    throw AppError::standard(ErrorNumber::TypeMismatch);
}

double Value::dateSerial() const
{
    if (type_ == ValueType::Date)
        return payload_.number;
    typeMismatch();
}

bool Value::boolean() const
{
    if (type_ == ValueType::Boolean)
        return payload_.boolean;
    typeMismatch();
}

CellError Value::error() const
{
    if (type_ == ValueType::Error)
        return payload_.error;
    typeMismatch();
}

// The reference points into the shared block, so it holds only as long as some Value still holds
// that array.
const std::vector<Value>& Value::items() const
{
    if (type_ == ValueType::Array)
        return payload_.array->items;
    typeMismatch();
}

QString Value::toText() const
{
    switch (type()) {
    case ValueType::Empty:
        return emptyText();
    case ValueType::Number:
        return numberToText(number());
    case ValueType::Text:
        return text();
    case ValueType::Date:
        return dateToText(dateSerial());
    case ValueType::Boolean:
        return boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueType::Error:
        return cellErrorText(error());
    case ValueType::Array:
        // Leaves the switch for the type mismatch below.
        break;
    }
    typeMismatch();
}

int Value::wholeNumberText(double n, char* digits)
{
    // The size test is negated so that NaN, for which comparisons are false, is turned away too.
    // What passes has at most 15 digits and a sign, which fits kWholeNumberRoom; no terminating
    // null is written.
    if (n == 0 || !(std::fabs(n) < 1e15) || std::floor(n) != n)
        return 0;
    return static_cast<int>(
        std::to_chars(digits, digits + kWholeNumberRoom, static_cast<long long>(n)).ptr - digits);
}

// The short cuts have to give the same characters as toText, or a key built here would differ from
// one built there.
void Value::appendText(QString& out) const
{
    switch (type()) {
    case ValueType::Empty:
        return;
    case ValueType::Text:
        if (payload_.text)
            out.append(QStringView(charactersOf(payload_.text), size_));
        return;
    case ValueType::Number: {
        char digits[kWholeNumberRoom];
        if (const int count = wholeNumberText(number(), digits)) {
            out.append(QLatin1StringView(digits, count));
            return;
        }
        // Zero, fractions, numbers from 1e15 up and non-finite ones take the general way through
        // toText.
        break;
    }
    default:
        break;
    }
    out.append(toText());
}

std::optional<double> Value::toNumber() const
{
    switch (type()) {
    case ValueType::Number:
        return number();
    case ValueType::Date:
        return dateSerial();
    case ValueType::Boolean:
        return boolean() ? -1.0 : 0.0;
    case ValueType::Text:
        return parseNumber(text());
    default:
        return std::nullopt;
    }
}

// Not the same question as whether toNumber has a result: an empty value passes here but has no
// number there, and a date fails here but has its serial there.
bool Value::isNumericLike() const
{
    switch (type()) {
    case ValueType::Empty:
    case ValueType::Number:
    case ValueType::Boolean:
        return true;
    case ValueType::Text:
        return parseNumber(text()).has_value();
    default:
        return false;
    }
}

// Expects a Text value, which isBlank checks first; a tab or other white space counts as content.
bool Value::textIsBlank() const
{
    if (!payload_.text)
        return true;
    const char16_t* chars = charactersOf(payload_.text);
    for (std::uint32_t i = 0; i < size_; ++i) {
        if (chars[i] != u' ')
            return false;
    }
    return true;
}

bool Value::operator==(const Value& other) const
{
    // Nothing is converted, so the number 1, the date 1 and the text "1" are all different.
    if (type_ != other.type_)
        return false;
    switch (type_) {
    case ValueType::Empty:
        return true;
    case ValueType::Number:
    case ValueType::Date:
        return payload_.number == other.payload_.number;
    case ValueType::Text:
        // Copies that share a block match without a look at the characters. Two empty texts both
        // have a null block, so memcmp is not reached with a null pointer.
        return size_ == other.size_ &&
               (payload_.text == other.payload_.text ||
                std::memcmp(charactersOf(payload_.text), charactersOf(other.payload_.text),
                            size_ * sizeof(char16_t)) == 0);
    case ValueType::Boolean:
        return payload_.boolean == other.payload_.boolean;
    case ValueType::Error:
        return payload_.error == other.payload_.error;
    case ValueType::Array:
        return items() == other.items();
    }
    return false;
}

QString numberToText(double number)
{
    // Takes in negative zero, which compares equal to 0 and so shows no sign.
    if (number == 0)
        return QStringLiteral("0");
    if (!std::isfinite(number))
        return std::isnan(number) ? QStringLiteral("NaN")
                                  : (number > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf"));
    if (std::fabs(number) < 1e15 && std::floor(number) == number)
        return QString::number(static_cast<long long>(number));
    char buffer[64];
    // Tries the fewest digits first: 0.25 gives "0.2" at precision 1, which does not read back,
    // then "0.25" at precision 2. 1e15, too large for the branch above, gives "1e+15".
    for (int precision = 1; precision <= 15; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, number);
        if (std::strtod(buffer, nullptr) == number)
            return QString::fromLatin1(buffer);
    }
    // Needs more than 15 digits, so the text is rounded: 0.1 + 0.2 shows as "0.3", as 0.3 itself
    // does.
    std::snprintf(buffer, sizeof buffer, "%.15g", number);
    return QString::fromLatin1(buffer);
}

// The form is checked by hand before strtod sees it, because strtod would also take "inf", "nan"
// and hexadecimal, and would stop quietly at trailing letters.
std::optional<double> parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    auto digitAt = [&](qsizetype k) {
        return k < n && trimmed[k] >= QLatin1Char('0') && trimmed[k] <= QLatin1Char('9');
    };
    if (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-'))
        ++i;
    bool digits = false;
    while (digitAt(i)) {
        ++i;
        digits = true;
    }
    if (i < n && trimmed[i] == QLatin1Char('.')) {
        ++i;
        while (digitAt(i)) {
            ++i;
            digits = true;
        }
    }
    // "5." and ".5" have a digit and pass; "." and "+" have none and fail.
    if (!digits)
        return std::nullopt;
    if (i < n && (trimmed[i] == QLatin1Char('e') || trimmed[i] == QLatin1Char('E'))) {
        qsizetype e = i + 1;
        if (e < n && (trimmed[e] == QLatin1Char('+') || trimmed[e] == QLatin1Char('-')))
            ++e;
        // An exponent needs a digit, so "1e" and "1e+" fail as a whole instead of reading as 1.
        if (!digitAt(e))
            return std::nullopt;
        while (digitAt(e))
            ++e;
        i = e;
    }
    // Something follows the number, as in "12 kg" or "1,5".
    if (i != n)
        return std::nullopt;
    // What got this far is ASCII, so the conversion to Latin-1 loses nothing.
    const double value = std::strtod(trimmed.toLatin1().constData(), nullptr);
    // Text such as "1e999" has the right form but overflows to infinity.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int16_t toInt16(const Value& value)
{
    const std::optional<double> number = value.toNumber();
    if (!number || value.isEmpty())
        throw AppError::standard(ErrorNumber::TypeMismatch);
    const double rounded = std::nearbyint(*number); // default rounding: half to even
    // The range is tested after rounding: 32767.4 becomes 32767 and passes, while 32767.5 becomes
    // 32768 and overflows.
    if (rounded < -32768.0 || rounded > 32767.0)
        throw AppError::standard(ErrorNumber::Overflow);
    return static_cast<std::int16_t>(rounded);
}

QString trimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    // Stops at first, so text of nothing but spaces comes out empty.
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    // Text with nothing to trim is returned as it is, sharing its characters.
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

QString cellErrorText(CellError code)
{
    switch (code) {
    case CellError::Null:
        return QStringLiteral("#NULL!");
    case CellError::Div0:
        return QStringLiteral("#DIV/0!");
    case CellError::Value:
        return QStringLiteral("#VALUE!");
    case CellError::Ref:
        return QStringLiteral("#REF!");
    case CellError::Name:
        return QStringLiteral("#NAME?");
    case CellError::Num:
        return QStringLiteral("#NUM!");
    case CellError::NA:
        return QStringLiteral("#N/A");
    case CellError::GettingData:
        return QStringLiteral("#GETTING_DATA");
    }
    // Reached by a code outside the enumerators, which shows as "#N/A".
    return QStringLiteral("#N/A");
}

double dateToSerial(int year, int month, int day, int hour, int minute, double second)
{
    const QDate date(year, month, day);
    qint64 days = QDate(1899, 12, 30).daysTo(date);
    // 28 February 1900 lies 60 days after the base and becomes 59, while 1 March lies 61 days
    // after it and stays 61, so no calendar date gets 60.
    if (days < 61)
        days -= 1; // before the phantom 29 February 1900
    // The time is a fraction of 86400 seconds: 18:00 adds 0.75.
    return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

} // namespace pelgro
