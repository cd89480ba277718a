#pragma once

#include <string>
#include <vector>

namespace pelgro {
class WorkbookMemoryBudget;
}

namespace pelgro::xlsx {

class ZipPackage;

// Which cell formats (the s attribute of a cell, an index into cellXfs) show dates.
class XlsxStyles {
public:
    // No styles: every number is a plain number.
    XlsxStyles() = default;
    // Parses the styles part, charging what its lists take to memory (which must outlive
    // the parse only); throws WorkbookFormatError as parseXmlPart does and when memory does
    // not allow the lists.
    XlsxStyles(ZipPackage& package, const std::string& partName, WorkbookMemoryBudget& memory);

    // False for indexes the part does not define.
    bool isDateStyle(long long styleIndex) const
    {
        return styleIndex >= 0 && static_cast<unsigned long long>(styleIndex) < dateXf_.size() &&
               dateXf_[static_cast<std::size_t>(styleIndex)];
    }

private:
    std::vector<bool> dateXf_;
};

} // namespace pelgro::xlsx
