#include "XlsxReader.h"

#include "../Workbook.h"
#include "../WorkbookFormatError.h"

namespace pelgro {

std::unique_ptr<Workbook> readXlsx(const QByteArray&)
{
    throw WorkbookFormatError(QStringLiteral(".xlsx workbooks cannot be read yet."));
}

} // namespace pelgro
