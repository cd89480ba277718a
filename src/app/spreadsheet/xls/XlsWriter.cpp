/*
 * Refuses every request to write an .xls workbook by throwing WorkbookFormatError.
 */
#include "XlsWriter.h"

#include "../Workbook.h"
#include "../WorkbookFormatError.h"

namespace pelgro {

void writeXls(const Workbook&, const QString&)
{
    throw WorkbookFormatError(QStringLiteral(".xls workbooks cannot be written yet."));
}

} // namespace pelgro
