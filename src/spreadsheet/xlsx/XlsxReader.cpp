#include "XlsxReader.h"

#include <unordered_map>

#include "../DataSheet.h"
#include "../SharedStringTable.h"
#include "../Workbook.h"
#include "../WorkbookFormatError.h"
#include "../WorkbookMemoryBudget.h"
#include "OpcRelationships.h"
#include "XlsxSharedStrings.h"
#include "XlsxSheetParser.h"
#include "XlsxStyles.h"
#include "XlsxWorkbookPart.h"
#include "ZipPackage.h"

namespace pelgro {

namespace {

using namespace xlsx;

const std::string kDefaultWorkbookPart = "xl/workbook.xml";

QString partText(const std::string& name)
{
    return QString::fromStdString(name);
}

bool endsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The workbook part is whatever the package relationships call the office document;
// packages without them get the usual name.
std::string findWorkbookPart(ZipPackage& package, WorkbookMemoryBudget& memory)
{
    std::string part;
    for (const Relationship& r : readRelationships(package, std::string_view(), memory)) {
        if (hasRelationshipType(r, "officeDocument")) {
            part = r.target;
            break;
        }
    }
    if (part.empty() || !package.contains(part)) {
        if (package.contains(kDefaultWorkbookPart))
            return kDefaultWorkbookPart;
        if (package.contains("content.xml") && package.contains("mimetype"))
            throw WorkbookFormatError(
                QStringLiteral("the file is an OpenDocument spreadsheet (.ods), not an Excel "
                               "workbook; save it as .xlsx."));
        if (part.empty())
            throw WorkbookFormatError(
                QStringLiteral("the ZIP package holds no workbook part (xl/workbook.xml); it is "
                               "not an .xlsx workbook."));
        throw WorkbookFormatError(
            QStringLiteral("the workbook part %1 named by the package relationships is missing.")
                .arg(partText(part)));
    }
    if (endsWith(part, ".bin"))
        throw WorkbookFormatError(QStringLiteral(
            "the workbook is in the binary .xlsb format, which cannot be read; save it as .xlsx."));
    return part;
}

const Relationship* findByType(const std::vector<Relationship>& relationships,
                               std::string_view kind)
{
    for (const Relationship& r : relationships) {
        if (hasRelationshipType(r, kind))
            return &r;
    }
    return nullptr;
}

// A part the relationships name, else the usual name beside the workbook when it exists.
std::string optionalPart(ZipPackage& package, const std::vector<Relationship>& relationships,
                         std::string_view kind, const std::string& workbookPart,
                         const char* usualName)
{
    if (const Relationship* r = findByType(relationships, kind); r && package.contains(r->target))
        return r->target;
    const std::string usual = resolveTarget(workbookPart, usualName);
    return package.contains(usual) ? usual : std::string();
}

// The relationship that leads to the sheet's part, or null with the reason why the part
// cannot be found.
const Relationship* sheetRelationship(const RelationshipsById& relationships,
                                      const WorkbookPart::Sheet& sheet, QString& why)
{
    if (!sheet.hasRelationshipId || sheet.relationshipId.empty()) {
        why = QStringLiteral("the workbook lists the sheet \"%1\" %2, so its part cannot be found.")
                  .arg(sheet.name, sheet.hasRelationshipId
                                       ? QStringLiteral("with an empty relationship id")
                                       : QStringLiteral("without a relationship id"));
        return nullptr;
    }
    if (const Relationship* r = relationships.find(sheet.relationshipId))
        return r;
    why = QStringLiteral("the workbook lists the sheet \"%1\" under the relationship %2, which "
                         "its relationships part does not hold.")
              .arg(sheet.name, QString::fromStdString(sheet.relationshipId));
    return nullptr;
}

// The part of a worksheet; empty for the other kinds of sheet and for a sheet whose part
// cannot be found. Only the "data" sheet is ever read, so a sheet that cannot be found
// loses nothing, unless it is that one: then the workbook is refused with the reason.
std::string worksheetPart(const ZipPackage& package, const RelationshipsById& relationships,
                          const WorkbookPart::Sheet& sheet)
{
    QString why;
    const Relationship* r = sheetRelationship(relationships, sheet, why);
    if (r && !hasRelationshipType(*r, "worksheet"))
        return std::string(); // chart, dialog and macro sheets hold no cells to read
    if (r && !package.contains(r->target))
        why = QStringLiteral("the part %1 of the sheet \"%2\" is missing from the package.")
                  .arg(partText(r->target), sheet.name);
    else if (r)
        return r->target;
    if (basFuncs::isDataSheetName(sheet.name))
        throw WorkbookFormatError(why);
    return std::string();
}

// What the ZIP library and the package's index hold for each entry of the archive, as
// measured with half a million entries of short names: an archive of 50 MB can hold that
// many.
constexpr std::uint64_t kZipEntryBytes = 320;

// A map entry of SheetsByPart's, with the bucket pointers the map keeps for it (as many as
// twice the entries after a rehash, the old array beside the new one).
constexpr std::uint64_t kSheetOfPartBytes = 48 + 3 * sizeof(void*);

// Which sheet each worksheet part was read for: a part holds one sheet, and a list of a
// million sheets that name one part would otherwise have it read a million times.
class SheetsByPart {
public:
    explicit SheetsByPart(WorkbookMemoryBudget& memory)
        : memory_(memory)
    {
    }

    // Throws WorkbookFormatError when an earlier sheet has the part.
    void add(const ZipPackage& package, const std::string& part, const QString& sheetName)
    {
        const std::int64_t entry = package.indexOf(part);
        if (const auto earlier = sheets_.find(entry); earlier != sheets_.end())
            throw WorkbookFormatError(
                QStringLiteral("the workbook lists the sheets \"%1\" and \"%2\" with the same "
                               "part %3.")
                    .arg(earlier->second, sheetName, partText(part)));
        memory_.charge(kSheetOfPartBytes);
        sheets_.emplace(entry, sheetName);
    }

private:
    WorkbookMemoryBudget& memory_;
    std::unordered_map<std::int64_t, QString> sheets_;
};

} // namespace

std::unique_ptr<Workbook> readXlsx(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        throw WorkbookFormatError(QStringLiteral("the file is empty."));
    // Everything the read holds is charged here: the archive's directory and the lists of the
    // package's parts as much as the cells and strings.
    WorkbookMemoryBudget memory;
    ZipPackage package(bytes);
    memory.charge(package.entryCount() * kZipEntryBytes);
    const std::string workbookPartName = findWorkbookPart(package, memory);
    const WorkbookPart workbookPart = readWorkbookPart(package, workbookPartName, memory);
    const std::vector<Relationship> relationships =
        readRelationships(package, workbookPartName, memory);
    if (!workbookPart.sheets.empty() && relationships.empty())
        throw WorkbookFormatError(
            QStringLiteral("the relationships part %1 of the workbook is missing.")
                .arg(partText(relationshipsPartOf(workbookPartName))));

    const std::string stylesPart =
        optionalPart(package, relationships, "styles", workbookPartName, "styles.xml");
    const XlsxStyles styles =
        stylesPart.empty() ? XlsxStyles() : XlsxStyles(package, stylesPart, memory);
    const std::string stringsPart = optionalPart(package, relationships, "sharedStrings",
                                                 workbookPartName, "sharedStrings.xml");
    SharedStringTable sharedStrings(&memory);
    if (!stringsPart.empty())
        readSharedStrings(package, stringsPart, sharedStrings);

    CellBudget budget;
    SheetContext context;
    context.sharedStrings = stringsPart.empty() ? nullptr : &sharedStrings;
    context.styles = &styles;
    context.date1904 = workbookPart.date1904;
    context.budget = &budget;

    const RelationshipsById relationshipsById(relationships, memory);
    SheetsByPart sheetsByPart(memory);
    auto workbook = std::make_unique<Workbook>();
    workbook->setMemoryBudget(&memory);
    for (const WorkbookPart::Sheet& sheet : workbookPart.sheets) {
        const std::string part = worksheetPart(package, relationshipsById, sheet);
        if (part.empty())
            continue;
        sheetsByPart.add(package, part, sheet.name);
        Worksheet& worksheet = workbook->addWorksheet(sheet.name);
        readSheetPart(package, part, worksheet, context);
    }
    workbook->setMemoryBudget(nullptr);
    return workbook;
}

} // namespace pelgro
