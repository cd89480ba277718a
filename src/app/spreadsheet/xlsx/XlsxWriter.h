#pragma once

#include <QString>

namespace pelgro {

class Workbook;

// Writes the workbook as .xlsx at exactly this path (the caller picks a temporary name and
// renames it). Dates get the number format "dd/mm/yyyy", or "dd/mm/yyyy hh:mm:ss" when they
// hold a time; error values are written as formulas that are the error constant ("=#N/A").
// Throws WorkbookFormatError with the cause for a sheet name the spreadsheet application
// refuses, a text longer than a cell holds, or any failure of the library; a half-written
// file may then be left at path.
void writeXlsx(const Workbook& workbook, const QString& path);

} // namespace pelgro
