/*
 * Builds the tagged Value, reads it back by type, and converts it to and from text, numbers and
 * date serials. The type tag is the index of the variant's alternative, so the alternatives of
 * data_ must stay in the order of ValueType. The typed accessors never convert: a wrong type ends
 * in typeMismatch, while toText and toNumber switch on the type first and then use the accessor
 * that fits. dateToText and dateToSerial apply the same one-day shift around serial 61 and must
 * change together.
 */
#include "Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
        const qsizetype minutes = format.lastIndexOf(QLatin1String("mm"));
        // Seconds go straight after the minutes, so that "h:mm AP" becomes "h:mm:ss AP" and the
        // AM/PM mark stays last.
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
    // Rounding to whole seconds can reach a full day: 1.999999 gives 86399.91, rounded to 86400.
    // That is carried into the date, because QTime would wrap to midnight and leave the text a day
    // early.
    long long seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    // Serials before 1 March 1900 count from 31 December 1899 because of the phantom
    // 29 February 1900 that spreadsheets keep for compatibility.
    const QDate base = days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // Serial 59 gives 28 February 1900 from the first base. Serials 60 and 61 both give 1 March,
    // each from its own base, since QDate has no 29 February in 1900.
    const QDate date = base.addDays(static_cast<qint64>(days));
    const QLocale locale;
    QString text = locale.toString(date, shortDateFormat(locale));
    if (seconds != 0) {
        const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
        text += QLatin1Char(' ') + locale.toString(time, timeFormatWithSeconds(locale));
    }
    return text;
}

} // namespace

Value Value::boolean(bool b)
{
    Value v;
    v.data_ = Boolean{b};
    return v;
}

Value Value::date(double serial)
{
    // A date holds a double just as a number does; its own struct is what gives it a different
    // variant index, and so a different type.
    Value v;
    v.data_ = DateSerial{serial};
    return v;
}

Value Value::error(CellError code)
{
    Value v;
    v.data_ = ErrorCode{code};
    return v;
}

Value Value::array(std::vector<Value> items)
{
    Value v;
    // Copies of the value share this one vector, which is const so that no copy can change the
    // items another sees.
    v.data_ = std::make_shared<const std::vector<Value>>(std::move(items));
    return v;
}

void Value::typeMismatch()
{
    throw AppError::standard(ErrorNumber::TypeMismatch);
}

double Value::dateSerial() const
{
    if (auto p = std::get_if<DateSerial>(&data_))
        return p->serial;
    typeMismatch();
}

bool Value::boolean() const
{
    if (auto p = std::get_if<Boolean>(&data_))
        return p->value;
    typeMismatch();
}

CellError Value::error() const
{
    if (auto p = std::get_if<ErrorCode>(&data_))
        return p->code;
    typeMismatch();
}

const std::vector<Value>& Value::items() const
{
    // The first dereference reaches the shared pointer, the second the vector. The reference is
    // good only while some Value still holds that array.
    if (auto p = std::get_if<Array>(&data_))
        return **p;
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
        break;
    }
    typeMismatch();
}

int Value::wholeNumberText(double n, char* digits)
{
    // The negated comparison also turns away NaN, which compares false with everything, and
    // infinities, so the cast below stays within range. The limit is the one numberToText uses, so
    // both give the same digits.
    if (n == 0 || !(std::fabs(n) < 1e15) || std::floor(n) != n)
        return 0;
    // At most a sign and 15 digits are written, with no terminating null: callers must use the
    // count.
    return static_cast<int>(
        std::to_chars(digits, digits + kWholeNumberRoom, static_cast<long long>(n)).ptr - digits);
}

void Value::appendText(QString& out) const
{
    switch (type()) {
    case ValueType::Empty:
        return;
    case ValueType::Text:
        out.append(text());
        return;
    case ValueType::Number: {
        char digits[kWholeNumberRoom];
        if (const int count = wholeNumberText(number(), digits)) {
            out.append(QLatin1StringView(digits, count));
            return;
        }
        // Zero, fractions and very large numbers take the general path through toText.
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
        // An empty value ends here too, so it has no number even though isNumericLike accepts it.
        return std::nullopt;
    }
}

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

bool Value::textIsBlank() const
{
    return trimSpaces(text()).isEmpty();
}

bool Value::operator==(const Value& other) const
{
    // Values of different types are never equal: the number 1, the date 1 and the text "1" all
    // differ.
    if (data_.index() != other.data_.index())
        return false;
    // Comparing the variants would compare the shared pointers, so two arrays with equal items
    // would differ. Nested arrays come back through this operator.
    if (isArray())
        return items() == other.items();
    return data_ == other.data_;
}

QString numberToText(double number)
{
    // Negative zero also compares equal to 0, so it loses its sign here.
    if (number == 0)
        return QStringLiteral("0");
    if (!std::isfinite(number))
        return std::isnan(number) ? QStringLiteral("NaN")
                                  : (number > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf"));
    if (std::fabs(number) < 1e15 && std::floor(number) == number)
        return QString::number(static_cast<long long>(number));
    char buffer[64];
    // Takes the first precision that reads back exactly: 0.25 fails with one digit as "0.2" and
    // succeeds with two.
    for (int precision = 1; precision <= 15; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, number);
        if (std::strtod(buffer, nullptr) == number)
            return QString::fromLatin1(buffer);
    }
    // Reached when 15 digits are not enough, so the text reads back as a slightly different
    // number: the sum 0.1 + 0.2 shows as "0.3".
    std::snprintf(buffer, sizeof buffer, "%.15g", number);
    return QString::fromLatin1(buffer);
}

std::optional<double> parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    // False past the end as well, so the scans below need no bounds check of their own.
    auto digitAt = [&](qsizetype k) { return k < n && trimmed[k] >= QLatin1Char('0') && trimmed[k] <= QLatin1Char('9'); };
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
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (!digits)
        return std::nullopt;
    if (i < n && (trimmed[i] == QLatin1Char('e') || trimmed[i] == QLatin1Char('E'))) {
        qsizetype e = i + 1;
        if (e < n && (trimmed[e] == QLatin1Char('+') || trimmed[e] == QLatin1Char('-')))
            ++e;
        if (!digitAt(e))
            return std::nullopt;
        while (digitAt(e))
            ++e;
        i = e;
    }
    // Anything left over fails the whole text, as in "12abc" or "1,000". This scan also keeps out
    // the hexadecimal, "inf" and "nan" forms that strtod would accept.
    if (i != n)
        return std::nullopt;
    const double value = std::strtod(trimmed.toLatin1().constData(), nullptr);
    // A well-formed number can still be too large for a double, such as "1e999", which strtod
    // returns as infinity.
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
    // The range is tested after rounding and before the cast: 32767.4 becomes 32767 and passes,
    // while 32767.5 becomes 32768 and overflows.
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
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    // Text with nothing to trim is returned as it is. For text of spaces only, first has reached
    // last and the result is empty.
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
    // Reached only by a code outside the enumeration, such as one cast from a raw byte.
    return QStringLiteral("#N/A");
}

double dateToSerial(int year, int month, int day, int hour, int minute, double second)
{
    const QDate date(year, month, day);
    qint64 days = QDate(1899, 12, 30).daysTo(date);
    // 28 February 1900 is 60 days from the base and becomes 59, while 1 March is 61 and stays, so
    // no valid date yields day 60.
    if (days < 61)
        days -= 1; // before the phantom 29 February 1900
    return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

} // namespace pelgro
