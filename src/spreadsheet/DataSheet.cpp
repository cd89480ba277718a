#include "DataSheet.h"

#include "Workbook.h"

namespace pelgro::basFuncs {

namespace {
const QString kDataSheet = QStringLiteral("data");
}

bool isDataSheetName(const QString& name)
{
    // The same comparison as the workbook's lookup by name.
    return name.compare(kDataSheet, Qt::CaseInsensitive) == 0;
}

Worksheet& GetDataSheet(Workbook& workbook)
{
    return workbook.worksheet(kDataSheet);
}

const Worksheet& GetDataSheet(const Workbook& workbook)
{
    return workbook.worksheet(kDataSheet);
}

} // namespace pelgro::basFuncs
