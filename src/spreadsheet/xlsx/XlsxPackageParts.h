#pragma once

#include <string>

#include <QStringList>

namespace pelgro::xlsx {

// The fixed parts of an .xlsx package around its worksheets, named by their part names.
// Sheets are "xl/worksheets/sheet1.xml" onwards, in the order of sheetNames.
std::string worksheetPartName(int index);                // 1-based
std::string contentTypesPart(int sheetCount);            // [Content_Types].xml
std::string packageRelationshipsPart();                  // _rels/.rels
std::string workbookPart(const QStringList& sheetNames); // xl/workbook.xml
std::string workbookRelationshipsPart(int sheetCount);   // xl/_rels/workbook.xml.rels
// xl/styles.xml: style 1 is "dd/mm/yyyy", style 2 "dd/mm/yyyy hh:mm:ss".
std::string stylesPart();

} // namespace pelgro::xlsx
