#include "OutputSheetFull.h"

#include <QLocale>

#include "spreadsheet/SavedSheetLimits.h"
#include "support/AppError.h"

namespace pelgro {

QString thousands(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

QString endOfFullSheetCause(const SheetLimits& limits, bool fitsXlsx)
{
    return limits.xls && fitsXlsx ? QStringLiteral("; save the output as .xlsx instead.")
                                  : QStringLiteral(".");
}

void raiseOutputFull(const QString& cause)
{
    throw AppError(ErrorNumber::WorkbookError, QStringLiteral("clsPELGRO"),
                   QStringLiteral("The output sheet is full: ") + cause);
}

} // namespace pelgro
