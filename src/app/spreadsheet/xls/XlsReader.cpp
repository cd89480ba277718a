#include "XlsReader.h"

#include "../Workbook.h"
#include "../WorkbookFormatError.h"

namespace pelgro {

std::unique_ptr<Workbook> readXls(const QByteArray&)
{
    throw WorkbookFormatError(QStringLiteral(".xls workbooks cannot be read yet."));
}

} // namespace pelgro
