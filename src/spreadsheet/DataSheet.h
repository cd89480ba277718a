#pragma once

#include <QString>

namespace pelgro {
class Workbook;
class Worksheet;
} // namespace pelgro

// The sheet of an input workbook that holds its data: the one named "data".
namespace pelgro::basFuncs {

// Whether GetDataSheet would take a sheet of this name.
bool isDataSheetName(const QString& name);

// The sheet named "data" (ignoring case); error 9 when there is none.
Worksheet& GetDataSheet(Workbook& workbook);
const Worksheet& GetDataSheet(const Workbook& workbook);

} // namespace pelgro::basFuncs
