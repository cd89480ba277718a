/*
 * Builds the XML of the package's fixed parts as strings, from constant text, sheet numbers and
 * the sheet names. The parts refer to one another by part name and relationship id, so the
 * functions must agree: sheet i is sheet<i>.xml and rId<i> wherever it appears. The same sheet
 * count has to go to the content types, the workbook and its relationships.
 */
#include "XlsxPackageParts.h"

#include "XmlTextWriter.h"

namespace pelgro::xlsx {

namespace {

constexpr const char* kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Serves both as the namespace of the r: prefix in the workbook and as the stem of relationship
// types, to which "/worksheet" and the like are appended.
constexpr const char* kOfficeRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string text(int number)
{
    return std::to_string(number);
}

} // namespace

std::string worksheetPartName(int index)
{
    return "xl/worksheets/sheet" + text(index) + ".xml";
}

std::string contentTypesPart(int sheetCount)
{
    std::string out = kXmlDeclaration;
    out +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    // The default for the xml extension is plain application/xml, so each worksheet needs an
    // override with its own type. PartName starts with a slash, which worksheetPartName leaves
    // out.
    for (int i = 1; i <= sheetCount; ++i)
        out += "<Override PartName=\"/" + worksheetPartName(i) +
               "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
               "worksheet+xml\"/>";
    out += "</Types>";
    return out;
}

std::string packageRelationshipsPart()
{
    return std::string(kXmlDeclaration) + "<Relationships xmlns=\"" + kRelationshipsNamespace +
           "\"><Relationship Id=\"rId1\" Type=\"" + kOfficeRelationships +
           "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

std::string workbookPart(const QStringList& sheetNames)
{
    std::string out = kXmlDeclaration;
    out += std::string("<workbook xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" +
           kOfficeRelationships + "\"><bookViews><workbookView/></bookViews><sheets>";
    for (int i = 0; i < sheetNames.size(); ++i) {
        out += "<sheet name=\"";
        // The name is the only free text in these parts, so it goes through appendXmlText to be
        // fit for an attribute value.
        appendXmlText(out, sheetNames[i], true);
        // The list counts from 0 but ids from 1: the first sheet gets sheetId 1 and rId1, the id
        // workbookRelationshipsPart gives to sheet1.xml.
        out += "\" sheetId=\"" + text(i + 1) + "\" r:id=\"rId" + text(i + 1) + "\"/>";
    }
    out += "</sheets></workbook>";
    return out;
}

std::string workbookRelationshipsPart(int sheetCount)
{
    std::string out =
        std::string(kXmlDeclaration) + "<Relationships xmlns=\"" + kRelationshipsNamespace + "\">";
    // Targets are relative to the workbook's folder, so "worksheets/sheet1.xml" means
    // "xl/worksheets/sheet1.xml".
    for (int i = 1; i <= sheetCount; ++i)
        out += "<Relationship Id=\"rId" + text(i) + "\" Type=\"" + kOfficeRelationships +
               "/worksheet\" Target=\"worksheets/sheet" + text(i) + ".xml\"/>";
    // The styles take the id after the last sheet, which leaves the sheets' ids equal to their
    // numbers: with three sheets it is rId4.
    out += "<Relationship Id=\"rId" + text(sheetCount + 1) + "\" Type=\"" + kOfficeRelationships +
           "/styles\" Target=\"styles.xml\"/></Relationships>";
    return out;
}

// A cell's style number is the position of an xf in cellXfs, counted from 0, so reordering these
// entries would change the format of cells already numbered. Number formats of one's own start at
// 164, below which ids are reserved for built-in ones. The fills "none" and "gray125" hold the two
// places that Excel reserves. Each count attribute must follow its list when an entry is added.
std::string stylesPart()
{
    return std::string(kXmlDeclaration) + "<styleSheet xmlns=\"" + kMainNamespace +
           "\"><numFmts count=\"2\">"
           "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy hh:mm:ss\"/></numFmts>"
           "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/>"
           "<family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders "
           "count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
           "</cellStyleXfs><cellXfs count=\"3\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
           "builtinId=\"0\"/>"
           "</cellStyles></styleSheet>";
}

} // namespace pelgro::xlsx
