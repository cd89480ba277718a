#include "XlsNumberFormats.h"

namespace pelgro::biff {

bool isStandardFormatIndex(int formatIndex)
{
    return (formatIndex >= 0 && formatIndex <= 22) || (formatIndex >= 37 && formatIndex <= 49);
}

} // namespace pelgro::biff
