#pragma once

#include <QString>
#include <QStringList>

#include "CheckFinding.h"

namespace pelgro {

// The columns of a check report, one row per finding below them.
QStringList checkReportHeader();
QStringList checkReportRow(const CheckFinding& finding);

// Empty when path ends in ".csv" or ".xlsx" (case ignored); otherwise the reason, naming it.
QString checkReportRefusal(const QString& path);

// Writes every finding to path: CSV (UTF-8, comma, RFC 4180 quoting, CR LF line ends) for
// ".csv", a workbook with one sheet "Findings" for ".xlsx". A file that was there stays
// whole until the new one is complete. AppError naming the file and the cause on failure.
void writeCheckReport(const QString& path, const CheckResult& result);

} // namespace pelgro
