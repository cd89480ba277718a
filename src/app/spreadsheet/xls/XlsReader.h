#pragma once

#include <memory>

#include <QByteArray>

namespace pelgro {

class Workbook;

// Reads a BIFF8 (Excel 97-2003) or BIFF5/7 (Excel 5/95) workbook from the bytes of its
// OLE2 compound file. Dates come back as Value::date serials of the 1900 system.
// Workbooks encrypted with Excel's default password (protected only against changes) are
// decrypted first: a BIFF8 stream with RC4 encryption, or an encrypted .xlsx package, which
// Excel also keeps in a compound file and which is then read as .xlsx.
// Throws WorkbookFormatError with the cause for anything it cannot read, among them
// workbooks that need a real password to open.
std::unique_ptr<Workbook> readXls(const QByteArray& bytes);

} // namespace pelgro
