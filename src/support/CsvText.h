#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "support/Value.h"

namespace pelgro {

// The text of a comma-separated file that R, pandas and spreadsheets read back as written:
// UTF-8 without a byte order mark, "\n" line ends, fields quoted as RFC 4180 quotes them, and
// numbers and dates in forms that do not depend on the locale.

// Appends field to line, in double quotation marks (with each inner one doubled) when it holds
// a comma, a quotation mark, a line break or a leading or trailing space; as it is otherwise.
void appendCsvField(QByteArray& line, QStringView field);

// A number as the shortest decimal text that reads back to the same double ("0.1", "3",
// "1e+300"), with "." for the decimal point whatever the locale.
QString csvNumberText(double number);

// A date serial number (1900 system) as ISO 8601: "2002-05-12", or "2002-05-12T10:31:08" when
// it has a time of day (to the millisecond where it has one).
QString isoDateText(double serial);

// A cell as read: a number as csvNumberText, text as it is, a date as isoDateText, a boolean
// as "TRUE" or "FALSE", an error value by its code ("#N/A"), empty for an empty cell.
QString csvValueText(const Value& value);

// The number of a cell that holds one, for a column of numbers only.
std::optional<double> csvNumberOf(const Value& value);

} // namespace pelgro
