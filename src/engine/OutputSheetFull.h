#pragma once

#include <QString>

namespace pelgro {

struct SheetLimits;

// A count as the causes about a full sheet write it, grouped by thousands ("1,048,576").
QString thousands(qint64 n);

// The end of a cause about a full sheet: advice to save as .xlsx only where an .xlsx sheet
// would hold what an .xls sheet cannot.
QString endOfFullSheetCause(const SheetLimits& limits, bool fitsXlsx);

// Fails the run with AppError 1004 from "clsPELGRO": "The output sheet is full: " and cause.
[[noreturn]] void raiseOutputFull(const QString& cause);

} // namespace pelgro
