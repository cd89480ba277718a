#include "XlsxWriter.h"

#include <algorithm>

#include "../SheetName.h"
#include "../Workbook.h"
#include "../WorkbookFormatError.h"
#include "OrderedDeflate.h"
#include "XlsxPackageParts.h"
#include "XlsxSheetXml.h"
#include "ZipArchiveWriter.h"

namespace pelgro {

namespace {

// XML cannot hold NUL nor the noncharacters U+FFFE and U+FFFF, and a sheet name has no
// escape for them.
bool needsOwnEscape(QChar c)
{
    return c.unicode() == 0 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
}

// The names must pass before anything is written: the spreadsheet application refuses a
// file with an empty, overlong or duplicated sheet name.
void checkSheetNames(const Workbook& workbook)
{
    for (int i = 1; i <= workbook.worksheetCount(); ++i) {
        const QString& name = workbook.worksheet(i).name();
        QString why;
        if (!isValidSheetName(name, &why))
            throw WorkbookFormatError(
                QStringLiteral("the sheet name \"%1\" is not allowed: %2.").arg(name, why));
        if (std::any_of(name.begin(), name.end(), needsOwnEscape))
            throw WorkbookFormatError(
                QStringLiteral("the sheet name \"%1\" is not allowed: it holds a "
                               "character that XML cannot hold.")
                    .arg(name));
        for (int j = 1; j < i; ++j) {
            if (workbook.worksheet(j).name().compare(name, Qt::CaseInsensitive) == 0)
                throw WorkbookFormatError(QStringLiteral("two sheets are named \"%1\".").arg(name));
        }
    }
}

void writeSheet(xlsx::ZipArchiveWriter& zip, const Worksheet& sheet, int index, int threads)
{
    const xlsx::SheetXml xml(sheet, index == 1);
    zip.beginEntry(xlsx::worksheetPartName(index));
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    xlsx::deflateInOrder(
        xml.blockCount(), threads,
        [&xml](int block, std::string& out) { xml.appendBlock(block, out); },
        [&](const xlsx::DeflatedBlock& block) {
            zip.appendCompressed(block.bytes);
            crc = xlsx::combineCrc(crc, block.crc, block.size);
            size += block.size;
        });
    zip.endEntry(crc, size);
}

} // namespace

void writeXlsx(const Workbook& workbook, const QString& path, int threads)
{
    checkSheetNames(workbook);
    QStringList names;
    for (int i = 1; i <= workbook.worksheetCount(); ++i)
        names.append(workbook.worksheet(i).name());

    xlsx::ZipArchiveWriter zip(path);
    zip.addEntry("[Content_Types].xml", xlsx::contentTypesPart(static_cast<int>(names.size())));
    zip.addEntry("_rels/.rels", xlsx::packageRelationshipsPart());
    zip.addEntry("xl/workbook.xml", xlsx::workbookPart(names));
    zip.addEntry("xl/_rels/workbook.xml.rels",
                 xlsx::workbookRelationshipsPart(static_cast<int>(names.size())));
    zip.addEntry("xl/styles.xml", xlsx::stylesPart());
    for (int i = 1; i <= workbook.worksheetCount(); ++i)
        writeSheet(zip, workbook.worksheet(i), i, threads);
    zip.finish();
}

} // namespace pelgro
