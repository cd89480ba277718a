#include "CryptoErrors.h"

#include "../WorkbookFormatError.h"
#include "../xls/XlsErrors.h"

namespace pelgro::crypto {

void throwNeedsPassword()
{
    biff::throwPasswordProtected();
}

void throwUnsupportedEncryption(const QString& detail)
{
    throw WorkbookFormatError(
        QStringLiteral("the workbook is password-protected (encrypted) by a method that cannot "
                       "be decrypted here (%1).")
            .arg(detail));
}

void throwDamagedEncryption(const QString& detail)
{
    biff::throwDamaged(QStringLiteral("its encryption data are damaged: %1").arg(detail));
}

} // namespace pelgro::crypto
