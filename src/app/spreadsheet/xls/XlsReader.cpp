#include "XlsReader.h"

#include "../Workbook.h"
#include "BiffWorkbookReader.h"
#include "CompoundFile.h"

namespace pelgro {

std::unique_ptr<Workbook> readXls(const QByteArray& bytes)
{
    const biff::WorkbookStream stream = biff::readWorkbookStream(bytes);
    return biff::readBiffWorkbook(stream.data, stream.isWorkbook);
}

} // namespace pelgro
