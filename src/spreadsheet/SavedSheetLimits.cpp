#include "SavedSheetLimits.h"

#include "Worksheet.h"
#include "xls/BiffRecordIds.h"

namespace pelgro {

SheetLimits savedSheetLimits(const QString& path)
{
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return {biff::kMaxRows, biff::kMaxColumns, true};
    return {Worksheet::kMaxRows, Worksheet::kMaxColumns, false};
}

} // namespace pelgro
