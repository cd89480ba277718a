#pragma once

#include <QString>

namespace pelgro {

// The grid of a sheet in the format a workbook is saved in.
struct SheetLimits {
    int rows;
    int columns;
    bool xls;

    // The format as messages name it.
    QString format() const { return xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"); }
};

// The format saveWorkbookFile chooses for path, and so the limits of its sheets: .xls for a
// name ending in ".xls" in any case, .xlsx for any other.
SheetLimits savedSheetLimits(const QString& path);

} // namespace pelgro
