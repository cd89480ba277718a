#pragma once

#include <QString>

namespace pelgro {

class Workbook;

// Writes the workbook as a BIFF8 (Excel 97-2003) file at exactly this path.
// Throws WorkbookFormatError with the cause on failure. threads: how many processors may
// form the sheets' records; the file is the same for any number.
void writeXls(const Workbook& workbook, const QString& path, int threads = 1);

} // namespace pelgro
