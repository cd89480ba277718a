#include "XlsxWriter.h"

#include "../Workbook.h"
#include "../WorkbookFormatError.h"

namespace pelgro {

void writeXlsx(const Workbook&, const QString&)
{
    throw WorkbookFormatError(QStringLiteral(".xlsx workbooks cannot be written yet."));
}

} // namespace pelgro
