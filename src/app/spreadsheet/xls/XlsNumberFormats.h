#pragma once

#include <QStringView>

namespace pelgro::biff {

// The number formats 0-22 and 37-49 are fixed by the file format. A workbook may still
// carry FORMAT records for them with localised codes (German Excel writes "Standard" for
// General), so their meaning comes from the index, never from the code.
bool isStandardFormatIndex(int formatIndex);

// True for the standard number formats that show a date or a time (14-22, 45-47).
bool isBuiltInDateFormat(int formatIndex);

// True when a number format code shows a date or a time: one of the codes d, m, y, h or s
// outside quoted text, backslash escapes, the characters after _ and *, and bracketed
// sections such as [Red] or [$-409]. The elapsed-time sections [h], [mm] and [ss] count as
// time codes.
bool isDateFormatCode(QStringView code);

} // namespace pelgro::biff
