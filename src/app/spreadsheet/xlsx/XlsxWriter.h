#pragma once

#include <QString>

namespace pelgro {

class Workbook;

// Writes the workbook as .xlsx at exactly this path.
// Throws WorkbookFormatError with the cause on failure.
void writeXlsx(const Workbook& workbook, const QString& path);

} // namespace pelgro
