#pragma once

#include <string_view>

namespace pelgro::xlsx {

// Whether a number format shows its number as a date or time, which is how SpreadsheetML
// tells a date from a plain number.

// The built-in formats 14-22 and 45-47 are dates and times.
bool isBuiltInDateFormat(int numFmtId);

// A format code is a date or time format when, outside quoted text, backslash escapes,
// `_x` spacing, `*x` fill and bracketed sections such as [Red] or [$-409], it uses one of
// the codes d, m, y, h or s. The bracketed elapsed-time sections [h], [mm], [ss] count as
// time.
bool isDateFormatCode(std::string_view code);

} // namespace pelgro::xlsx
