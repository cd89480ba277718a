#pragma once

#include <QString>

namespace pelgro::crypto {

// The causes the decryption of a workbook raises as WorkbookFormatError, worded like the
// readers' own to follow "Cannot read the workbook "<file>": ".

// The workbook is encrypted with a password other than Excel's default one.
[[noreturn]] void throwNeedsPassword();
// An encryption this program does not decrypt; detail names it.
[[noreturn]] void throwUnsupportedEncryption(const QString& detail);
// The encryption data contradict themselves or run past their stream; detail says where.
[[noreturn]] void throwDamagedEncryption(const QString& detail);

} // namespace pelgro::crypto
