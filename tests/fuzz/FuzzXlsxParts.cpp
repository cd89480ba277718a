// Fuzz target: the .xlsx part parsers. The input is the text of up to five parts separated
// by a line "=====": the sheet, the shared strings, the styles, the workbook part and its
// relationships. Parts left out get a plain default; the package around them is built with
// correct sizes and CRCs, so every change the fuzzer makes reaches the XML parsers.
#include <cstddef>
#include <cstdint>

#include <QList>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/xlsx/XlsxReader.h"
#include "FuzzSupport.h"
#include "StoredZip.h"
#include "WorkbookChecks.h"

namespace {

const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(</Types>)";

const char kPackageRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

const char kSheet[] =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)";

const char kSharedStrings[] =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">)"
    R"(<si><t>Plate</t></si></sst>)";

const char kStyles[] =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>)";

const char kWorkbook[] =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="data" sheetId="1" r:id="rId1"/></sheets></workbook>)";

const char kWorkbookRels[] =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

QList<QByteArray> splitParts(const QByteArray& input)
{
    static const QByteArray kSeparator("\n=====\n");
    QList<QByteArray> parts;
    qsizetype from = 0;
    for (qsizetype at; (at = input.indexOf(kSeparator, from)) >= 0; from = at + kSeparator.size())
        parts.append(input.mid(from, at - from));
    parts.append(input.mid(from));
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pelgro;
    fuzz::prepareEnvironment();
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = splitParts(input);
    auto part = [&parts](int i, const char* fallback) {
        return i < parts.size() ? parts[i] : QByteArray(fallback);
    };
    const QByteArray package = fuzz::storedZip({
        {"[Content_Types].xml", QByteArray(kContentTypes)},
        {"_rels/.rels", QByteArray(kPackageRels)},
        {"xl/workbook.xml", part(3, kWorkbook)},
        {"xl/_rels/workbook.xml.rels", part(4, kWorkbookRels)},
        {"xl/worksheets/sheet1.xml", part(0, kSheet)},
        {"xl/sharedStrings.xml", part(1, kSharedStrings)},
        {"xl/styles.xml", part(2, kStyles)},
    });
    fuzz::readAndUseLikeTheEngine([&] { return readXlsx(package); });
    return 0;
}
