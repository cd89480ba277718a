#pragma once

#include <vector>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "testing/TestWorkbooks.h"

namespace pelgro::testing {

// The damaged and hostile workbooks of the bad-input tables.
enum class BadWorkbook {
    ZeroBytes,
    RandomBytes,
    RandomAfterOle2Signature,
    RandomAfterZipSignature,
    TruncatedXls,
    StreamWithoutItsBlocks,
    TruncatedXlsx,
    ZipBombDeclared,
    ZipBombRatio,
    ZipBombLying,
    MillionColumns,
    DeepXml,
    PasswordXls,
    EncryptedXlsx,
    LongReference, // not in the table: a cell reference of ten million characters
};

struct BadWorkbookCase {
    const char* name; // the test's name
    BadWorkbook kind;
    const char* extension; // ".xls" or ".xlsx"
    const char* cause;     // words of the reason the error log gives, after the file's name
};

const std::vector<BadWorkbookCase>& badWorkbookCases();

// Writes the bad workbook at path (the large kinds through make_bad_workbooks.py).
void writeBadWorkbook(BadWorkbook kind, const QString& path);

// A "data" sheet in the usual plate layout: A1 the date, row 2 Plate, Well, Delta OD, then
// rows of plates first, first + 1, ...
SheetSpec plateData(int firstPlate, int rows,
                    const QJsonValue& a1 = QStringLiteral("12/05/2002 10:31:08"));

QByteArray fileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

// The program's display form of a file path ("/.../parent/folder/name"), or the path itself
// when its folder is gone.
QString displayedFile(const QString& path);

// The error log entry the program writes for a workbook it cannot read.
QString unreadableWorkbookEntry(const QString& path);

// True when file modes do not bind this process (root): cases that need an unreadable or
// unwritable file then run the program as "nobody".
bool modesIgnored();

} // namespace pelgro::testing
