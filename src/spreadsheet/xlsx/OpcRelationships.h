#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelgro {
class WorkbookMemoryBudget;
}

namespace pelgro::xlsx {

class ZipPackage;

// One relationship of a package part, its target resolved to a part name.
struct Relationship {
    std::string id;
    std::string type;
    std::string target; // part name without a leading slash, e.g. "xl/worksheets/sheet1.xml"
};

// The relationships part that belongs to a part: "xl/workbook.xml" has
// "xl/_rels/workbook.xml.rels", the package itself ("") has "_rels/.rels".
std::string relationshipsPartOf(std::string_view partName);

// Resolves a target against the part that names it: relative targets ("worksheets/s1.xml",
// "../x.xml") against that part's folder, absolute ones ("/xl/s1.xml") against the package
// root; percent escapes are decoded.
std::string resolveTarget(std::string_view sourcePart, std::string_view target);

// The internal relationships of sourcePart; empty when it has no relationships part.
// External targets (hyperlinks and the like) are left out. What the list takes is charged
// to memory first: WorkbookFormatError when it does not fit, as for a malformed part.
std::vector<Relationship> readRelationships(ZipPackage& package, std::string_view sourcePart,
                                            WorkbookMemoryBudget& memory);

// The relationships of a list by their ids, for looking many up: the first of the list
// with that id, or null. The list must outlive the index and stay as it is; the index is
// charged to memory.
class RelationshipsById {
public:
    RelationshipsById(const std::vector<Relationship>& relationships, WorkbookMemoryBudget& memory);
    const Relationship* find(std::string_view id) const;

private:
    std::vector<const Relationship*> sorted_; // by id, then by place in the list
};

// Whether the type URI names this kind ("worksheet", "officeDocument" ...), whichever of
// the transitional or strict namespaces it uses.
bool hasRelationshipType(const Relationship& relationship, std::string_view kind);

} // namespace pelgro::xlsx
