#pragma once

#include <string>

namespace pelgro {
class SharedStringTable;
}

namespace pelgro::xlsx {

class ZipPackage;

// Appends the entries of the shared string part to out, which is empty or was filled by
// another part; cells take their Values from it, so equal cells share one. Rich text runs are
// joined, phonetic guides (<rPh>) left out. Throws WorkbookFormatError as parseXmlPart does,
// and when the table passes its memory budget.
void readSharedStrings(ZipPackage& package, const std::string& partName, SharedStringTable& out);

} // namespace pelgro::xlsx
