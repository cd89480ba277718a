/*
 * Finds what a package part refers to and turns each reference into a part name that can be looked
 * up in the package. readRelationships derives the name of the .rels part, parses it with a
 * handler that appends to the list, and passes each target through resolveTarget, which undoes
 * percent escapes and flattens dot segments. RelationshipsById then sorts pointers into that
 * finished list, so that an id is found by binary search. Memory is charged before the list or the
 * index grows.
 */
#include "OpcRelationships.h"

#include <algorithm>
#include <cstring>

#include "../WorkbookMemoryBudget.h"
#include "HexDigit.h"
#include "XmlPartParser.h"
#include "ZipPackage.h"

namespace pelgro::xlsx {

namespace {

// Appends to the caller's list while the part is parsed. It keeps only a view of the source name
// and references to the list and the budget, so all three must outlive the parse.
class RelationshipsHandler final : public XmlHandler {
public:
    RelationshipsHandler(std::string_view source, std::vector<Relationship>& out,
                         WorkbookMemoryBudget& memory)
        : source_(source)
        , out_(out)
        , memory_(memory)
    {
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        if (name != "Relationship")
            return;
        const char* mode = findAttribute(attributes, "TargetMode");
        const char* id = findAttribute(attributes, "Id");
        const char* type = findAttribute(attributes, "Type");
        const char* target = findAttribute(attributes, "Target");
        // A missing TargetMode counts as internal. An entry without Id or Target is skipped, while
        // one without Type is kept with an empty type, which hasRelationshipType matches to no
        // kind.
        if ((mode && std::strcmp(mode, "External") == 0) || !id || !target)
            return;
        Relationship relationship{id, type ? type : "", resolveTarget(source_, target)};
        memory_.charge(WorkbookMemoryBudget::byteStringBytes(relationship.id.size()) +
                       WorkbookMemoryBudget::byteStringBytes(relationship.type.size()) +
                       WorkbookMemoryBudget::byteStringBytes(relationship.target.size()));
        memory_.roomForOneMore(out_);
        out_.push_back(std::move(relationship));
    }
    void endElement(std::string_view) override {}
    void characters(std::string_view) override {}

private:
    std::string_view source_;
    std::vector<Relationship>& out_;
    WorkbookMemoryBudget& memory_;
};

// Decodes byte by byte, so a UTF-8 character escaped as several bytes comes together again in the
// output. A '%' not followed by two hexadecimal digits is copied as it stands.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexDigit(static_cast<unsigned char>(text[i + 1]));
            const int lo = hexDigit(static_cast<unsigned char>(text[i + 2]));
            if (hi >= 0 && lo >= 0) {
                // "%20" gives 2 * 16 + 0 = 32, a space; the loop's own step then passes the last
                // of the three characters.
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

std::string relationshipsPartOf(std::string_view partName)
{
    const std::size_t slash = partName.rfind('/');
    // The folder keeps its slash, so the pieces join correctly for a part at the root too, where
    // the folder is empty.
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
    const std::string_view file =
        slash == std::string_view::npos ? partName : partName.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::string resolveTarget(std::string_view sourcePart, std::string_view target)
{
    std::string path;
    // Decoding comes before the path is split, so an escaped slash separates segments like a plain
    // one.
    const std::string decoded = percentDecoded(target);
    if (!decoded.empty() && (decoded.front() == '/' || decoded.front() == '\\')) {
        path = decoded.substr(1);
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        if (slash != std::string_view::npos)
            path = std::string(sourcePart.substr(0, slash + 1));
        path += decoded;
    }
    // Normalise "." and ".." segments; ".." at the root stays at the root.
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The bound is inclusive because start may equal the size after a trailing slash; that last
    // segment is empty and dropped. From "xl/workbook.xml", "../x.xml" becomes "xl/../x.xml": "xl"
    // is pushed, ".." pops it, and "x.xml" remains.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& segment : segments) {
        if (!result.empty())
            result.push_back('/');
        result += segment;
    }
    return result;
}

std::vector<Relationship> readRelationships(ZipPackage& package, std::string_view sourcePart,
                                            WorkbookMemoryBudget& memory)
{
    std::vector<Relationship> relationships;
    const std::string part = relationshipsPartOf(sourcePart);
    if (!package.contains(part))
        return relationships;
    RelationshipsHandler handler(sourcePart, relationships, memory);
    parseXmlPart(package, part, handler);
    return relationships;
}

bool hasRelationshipType(const Relationship& relationship, std::string_view kind)
{
    const std::string_view type = relationship.type;
    // The type must be longer than kind, or the index of the character before the suffix would
    // wrap below zero. That character must be '/', so a type ending in "/myworksheet" is not a
    // "worksheet".
    return type.size() > kind.size() && type.substr(type.size() - kind.size()) == kind &&
           type[type.size() - kind.size() - 1] == '/';
}

RelationshipsById::RelationshipsById(const std::vector<Relationship>& relationships,
                                     WorkbookMemoryBudget& memory)
{
    memory.charge(std::uint64_t{relationships.size()} * sizeof(const Relationship*));
    sorted_.reserve(relationships.size());
    for (const Relationship& r : relationships)
        sorted_.push_back(&r);
    // The pointers follow the list's order, so among equal ids the first stays first.
    std::sort(sorted_.begin(), sorted_.end(), [](const Relationship* a, const Relationship* b) {
        return a->id != b->id ? a->id < b->id : a < b;
    });
}

const Relationship* RelationshipsById::find(std::string_view id) const
{
    // lower_bound stops at the first entry whose id is not less than the wanted one, which among
    // duplicates is the earliest in the list; the equality test rejects a mere neighbour.
    const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), id,
                                     [](const Relationship* r, std::string_view wanted) {
                                         return std::string_view(r->id) < wanted;
                                     });
    return at != sorted_.end() && (*at)->id == id ? *at : nullptr;
}

} // namespace pelgro::xlsx
