#pragma once

#include <map>
#include <ostream>
#include <string>

#include <QByteArray>
#include <QString>

#include "support/Value.h"

namespace pelgro {

// Lets GoogleTest print values and texts in failure messages.
void PrintTo(const Value& value, std::ostream* os);

} // namespace pelgro

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* os);
QT_END_NAMESPACE

namespace pelgro::xlsxtest {

// Part name -> content of a package built in memory.
using Parts = std::map<std::string, QByteArray>;

// A ZIP archive of the parts, deflated, as libzip writes it.
QByteArray zipParts(const Parts& parts);

// The parts of a minimal valid workbook with one sheet "data" whose sheetData holds rows;
// callers change or remove parts to build broken ones.
Parts minimalWorkbook(const QByteArray& sheetDataRows,
                      const QByteArray& sharedStrings = QByteArray());

// Overwrites the uncompressed size that the local and central headers declare for the
// entry, leaving the data as it is, to build packages that lie about their sizes.
void patchDeclaredSize(QByteArray& zip, const std::string& entry, quint32 size);

// Renames the entry in the local and the central header, to build packages that no ZIP
// library writes, such as two entries of one name; the new name must be as long as the old.
void renameEntry(QByteArray& zip, const std::string& from, const std::string& to);

// The same parts in Strict Open XML: the spreadsheet and relationship namespaces of
// purl.oclc.org instead of the transitional ones.
Parts strictParts(const Parts& parts);

// The generated fixture of that name (built into the build tree by make_xlsx_fixtures.py).
QString fixturePath(const QString& name);
QByteArray readFile(const QString& path);

// The 1900-system serial of a date and time, for expected values.
double serial(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace pelgro::xlsxtest
