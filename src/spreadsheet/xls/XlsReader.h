#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

namespace pelgro {

class Workbook;

// Reads a BIFF8 (Excel 97-2003) or BIFF5/7 (Excel 5/95) workbook from the bytes of its
// OLE2 compound file, or an Excel 2.x, 3.0 or 4.0 file, which is a bare record stream
// (as are BIFF5/8 streams some programs save without their compound file). The single
// worksheet of an Excel 2.x-4.0 worksheet file is named fileTitle (the file name without
// its extension), as the spreadsheet application names it. Dates come back as Value::date
// serials of the 1900 system.
// Workbooks encrypted with Excel's default password (protected only against changes) are
// decrypted first: a BIFF8 stream with RC4 encryption, or an encrypted .xlsx package, which
// Excel also keeps in a compound file and which is then read as .xlsx.
// Throws WorkbookFormatError with the cause for anything it cannot read, among them
// workbooks that need a real password to open.
std::unique_ptr<Workbook> readXls(const QByteArray& bytes, const QString& fileTitle = QString());

} // namespace pelgro
