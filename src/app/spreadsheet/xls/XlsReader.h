#pragma once

#include <memory>

#include <QByteArray>

namespace pelgro {

class Workbook;

// Reads a BIFF8 (Excel 97-2003) or BIFF5/7 (Excel 5/95) workbook from the bytes of its
// OLE2 compound file. Dates come back as Value::date serials of the 1900 system.
// Throws WorkbookFormatError with the cause for anything it cannot read.
std::unique_ptr<Workbook> readXls(const QByteArray& bytes);

} // namespace pelgro
