#pragma once

#include <memory>

#include <QByteArray>

namespace pelgro {

class Workbook;

// Reads an Office Open XML workbook (.xlsx) from the bytes of its ZIP package: its worksheets
// in tab order (chart sheets are left out) with their cells as numbers, texts, booleans,
// error values and dates (numbers in a date or time format, ISO dates), the dates as
// Value::date serials of the 1900 system whatever system the workbook uses. Formula cells
// hold their stored results. Name and folder are left empty for the caller to set.
// Throws WorkbookFormatError with the cause for anything it cannot read, and for packages
// whose size, nesting or spread of cells passes the limits in XlsxLimits.h.
// Safe to call from several threads at once.
std::unique_ptr<Workbook> readXlsx(const QByteArray& bytes);

} // namespace pelgro
