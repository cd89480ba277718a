#pragma once

#include <QString>

namespace pelgro {

class Workbook;

// Writes the workbook as .xlsx at exactly this path (the caller picks a temporary name and
// renames it). Dates get the number format "dd/mm/yyyy", or "dd/mm/yyyy hh:mm:ss" when they
// hold a time; error values are error cells. The sheets' XML is formed and compressed on up
// to `threads` threads; the file is the same for any number.
// Throws WorkbookFormatError with the cause for a sheet name the spreadsheet application
// refuses, a text longer than a cell holds, or a failure to write; a half-written file may
// then be left at path.
void writeXlsx(const Workbook& workbook, const QString& path, int threads = 1);

} // namespace pelgro
