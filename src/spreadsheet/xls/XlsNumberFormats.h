#pragma once

#include "../NumberFormatDates.h"

namespace pelgro::biff {

// The number formats 0-22 and 37-49 are fixed by the file format. A workbook may still
// carry FORMAT records for them with localised codes (German Excel writes "Standard" for
// General), so their meaning comes from the index, never from the code.
inline bool isStandardFormatIndex(int formatIndex)
{
    return (formatIndex >= 0 && formatIndex <= 22) || (formatIndex >= 37 && formatIndex <= 49);
}

} // namespace pelgro::biff
