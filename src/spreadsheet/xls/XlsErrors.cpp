#include "XlsErrors.h"

#include "../WorkbookFormatError.h"

namespace pelgro::biff {

void throwDamaged(const QString& detail)
{
    throw WorkbookFormatError(QStringLiteral("the file is damaged or truncated (%1).").arg(detail));
}

void throwPasswordProtected()
{
    throw WorkbookFormatError(
        QStringLiteral("the workbook is password-protected (encrypted): it needs a password to "
                       "open, and cannot be read without it."));
}

void throwNotExcel()
{
    throw WorkbookFormatError(QStringLiteral(
        "the file is not an Excel workbook (its compound file holds no Workbook or Book stream)."));
}

void throwCause(const QString& cause)
{
    throw WorkbookFormatError(cause);
}

} // namespace pelgro::biff
