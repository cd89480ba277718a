#pragma once

#include <optional>
#include <string_view>

#include "support/Value.h"

namespace pelgro::xlsx {

// The scalar forms of cell contents in SpreadsheetML, parsed straight from the XML bytes.

// A number in the XML schema's form ("12", "-1.5E-3", surrounding white space allowed).
// Not-a-number and infinities, which some writers emit, are nullopt as well.
std::optional<double> parseXmlNumber(std::string_view text);

// A non-negative decimal integer (shared string and style indexes, row numbers).
std::optional<long long> parseIndex(std::string_view text);

// "1"/"0" (and "true"/"false").
std::optional<bool> parseXmlBoolean(std::string_view text);

// An error literal such as "#DIV/0!" (ignoring case); nullopt when it is none of them.
std::optional<CellError> parseErrorLiteral(std::string_view text);

// True for text that is empty or white space only.
bool isBlank(std::string_view text);

// An ISO 8601 date, date-time or time ("2024-03-05", "2024-03-05T14:30:00.5Z", "14:30")
// as a 1900-system serial; a zone offset is ignored, as the serial has none. The day
// 1899-12-30, which Excel writes for a time without a date, is day 0, so such a time
// keeps its own serial ("1899-12-30T12:00:00" is 0.5).
std::optional<double> parseIsoDateSerial(std::string_view text);

// Whether the text has the form of an ISO 8601 duration: "P" (or "-P") first.
bool looksLikeIsoDuration(std::string_view text);

// An ISO 8601 duration in days ("PT24H0M0.000S" is 1, "P1DT12H" 1.5, "-PT6H" -0.25);
// weeks, days, hours, minutes and seconds, each may have decimals. Years and months, whose
// length in days depends on the calendar, are nullopt.
std::optional<double> parseIsoDuration(std::string_view text);

} // namespace pelgro::xlsx
