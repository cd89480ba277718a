#pragma once

#include <vector>

#include <QJsonValue>
#include <QString>

namespace pelgro::testing {

// A sheet to write: rows of JSON cells (see write_workbooks.py for the cell forms).
struct SheetSpec {
    QString name;
    std::vector<std::vector<QJsonValue>> rows;
};

struct WorkbookSpec {
    QString path;
    std::vector<SheetSpec> sheets;
};

QJsonValue dateCell(const QString& isoDate);
QJsonValue errorCell(const QString& errorText);

// Writes every workbook through the independent Python writers (xlwt for .xls, openpyxl
// otherwise). Fails the calling test when the writer fails.
void writeWorkbooks(const std::vector<WorkbookSpec>& workbooks);

// The cells of a workbook's first sheet (or the named one) as text, row by row, trimmed of
// trailing empty cells and rows.
std::vector<std::vector<QString>> readSheetTexts(const QString& path,
                                                 const QString& sheet = QString());

} // namespace pelgro::testing
