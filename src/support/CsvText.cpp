#include "CsvText.h"

#include <charconv>
#include <cmath>

#include <QDate>

namespace pelgro {

void appendCsvField(QByteArray& line, QStringView field)
{
    bool quote =
        !field.isEmpty() && (field.front() == QLatin1Char(' ') || field.back() == QLatin1Char(' '));
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r')) {
            quote = true;
            break;
        }
    }
    const QByteArray utf8 = field.toUtf8();
    if (!quote) {
        line += utf8;
        return;
    }
    line += '"';
    for (const char c : utf8) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

QString csvNumberText(double number)
{
    if (std::isnan(number))
        return QStringLiteral("NaN");
    if (number == 0)
        return QStringLiteral("0"); // also for -0, which a sheet shows as 0
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    return QString::fromLatin1(digits, static_cast<qsizetype>(result.ptr - digits));
}

QString isoDateText(double serial)
{
    double day = std::floor(serial);
    double seconds = (serial - day) * 86400.0;
    auto millis = static_cast<qint64>(std::llround(seconds * 1000.0));
    if (millis >= 86400000) {
        day += 1;
        millis -= 86400000;
    }
    const auto whole = static_cast<qint64>(day);
    QString date;
    if (whole == 60) {
        date = QStringLiteral("1900-02-29"); // the spreadsheet's own day, in no calendar
    } else {
        // Serial 1 is 1900-01-01; past the phantom day the count is one ahead.
        const QDate base = whole < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
        date = base.addDays(whole).toString(Qt::ISODate);
    }
    if (millis == 0)
        return date;
    const qint64 h = millis / 3600000;
    const qint64 m = millis / 60000 % 60;
    const qint64 s = millis / 1000 % 60;
    const qint64 ms = millis % 1000;
    QString time = QStringLiteral("T%1:%2:%3")
                       .arg(h, 2, 10, QLatin1Char('0'))
                       .arg(m, 2, 10, QLatin1Char('0'))
                       .arg(s, 2, 10, QLatin1Char('0'));
    if (ms != 0)
        time += QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
    return date + time;
}

QString csvValueText(const Value& value)
{
    switch (value.type()) {
    case ValueType::Empty:
        return QString();
    case ValueType::Number:
        return csvNumberText(value.number());
    case ValueType::Text:
        return value.text();
    case ValueType::Date:
        return isoDateText(value.dateSerial());
    case ValueType::Boolean:
        return value.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ValueType::Error:
        return cellErrorText(value.error());
    case ValueType::Array:
        break;
    }
    // A cell holds no list; should one come, its first item stands for it as a sheet shows.
    const std::vector<Value>& items = value.items();
    return items.empty() ? QString() : csvValueText(items.front());
}

std::optional<double> csvNumberOf(const Value& value)
{
    if (value.isNumber())
        return value.number();
    return std::nullopt;
}

} // namespace pelgro
