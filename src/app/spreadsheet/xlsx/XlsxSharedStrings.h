#pragma once

#include <string>
#include <vector>

#include <QString>

namespace pelgro::xlsx {

class ZipPackage;

// The shared string table, one QString per entry; cells copy these, so equal texts share
// one buffer. Rich text runs are joined, phonetic guides (<rPh>) left out.
// Throws WorkbookFormatError as parseXmlPart does.
std::vector<QString> readSharedStrings(ZipPackage& package, const std::string& partName);

} // namespace pelgro::xlsx
