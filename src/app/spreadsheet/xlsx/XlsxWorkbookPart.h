#pragma once

#include <string>
#include <vector>

#include <QString>

namespace pelgro::xlsx {

class ZipPackage;

// What the workbook part says about its sheets and dates.
struct WorkbookPart {
    struct Sheet {
        QString name;
        std::string relationshipId; // empty when the sheet has none
        bool hasRelationshipId = false;
    };
    std::vector<Sheet> sheets; // in tab order
    bool date1904 = false;
};

// Parses the workbook part (e.g. "xl/workbook.xml"). Throws WorkbookFormatError as
// parseXmlPart does, and for a sheet without a name. A sheet without a relationship id is
// listed all the same: whether that matters is the caller's to decide.
WorkbookPart readWorkbookPart(ZipPackage& package, const std::string& partName);

} // namespace pelgro::xlsx
