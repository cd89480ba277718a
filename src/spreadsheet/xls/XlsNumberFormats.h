#pragma once

#include "../NumberFormatDates.h"

namespace pelgro::biff {

// The number formats 0-22 and 37-49 are fixed by the file format. A workbook may still
// carry FORMAT records for them with localised codes (German Excel writes "Standard" for
// General), so their meaning comes from the index, never from the code.
bool isStandardFormatIndex(int formatIndex);

} // namespace pelgro::biff
