#pragma once

#include <memory>

#include <QByteArray>

namespace pelgro {

class Workbook;

// Reads an Office Open XML workbook (.xlsx) from the bytes of its ZIP package.
// Dates come back as Value::date serials of the 1900 system.
// Throws WorkbookFormatError with the cause for anything it cannot read.
std::unique_ptr<Workbook> readXlsx(const QByteArray& bytes);

} // namespace pelgro
