#pragma once

#include <optional>

#include <QStringView>

// Whether a number format shows its number as a date or a time: the only way a workbook
// file tells a date cell from a number. Shared by the .xls and .xlsx readers.
namespace pelgro {

// The built-in formats that show dates and times: 14-22 and 45-47 everywhere, and the
// formats that Japanese, Chinese and Korean Excel keep at 27-36 and 50-58 and Thai Excel
// at 71-81 (a workbook names them by number only, leaving their codes to the reader).
bool isBuiltInDateFormat(int formatIndex);

// True when a format code uses one of the codes d, m, y, h or s outside quoted text,
// backslash escapes, the characters after _ and *, and bracketed sections such as [Red]
// or [$-409]. The elapsed-time sections [h], [mm] and [ss] count as time codes.
bool isDateFormatCode(QStringView code);

// The serial of the 1900 system that a date-formatted number of a workbook in the given
// system shows; nothing when it lies outside the calendar (before the system's day 0 or
// after 31 December 9999), where the spreadsheet application shows ##### and the cell is
// only a number.
std::optional<double> calendarSerial(double value, bool date1904);

} // namespace pelgro
