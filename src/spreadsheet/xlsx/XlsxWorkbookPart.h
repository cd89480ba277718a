#pragma once

#include <string>
#include <vector>

#include <QString>

namespace pelgro {
class WorkbookMemoryBudget;
}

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

// Parses the workbook part (e.g. "xl/workbook.xml"), charging the sheet list to memory.
// Throws WorkbookFormatError as parseXmlPart does, for a sheet without a name and when
// memory does not allow the list. A sheet without a relationship id is listed all the
// same: whether that matters is the caller's to decide.
WorkbookPart readWorkbookPart(ZipPackage& package, const std::string& partName,
                              WorkbookMemoryBudget& memory);

} // namespace pelgro::xlsx
