#pragma once

#include <QString>

namespace pelgro::biff {

// The causes the .xls reader and writer raise as WorkbookFormatError; each sentence is
// worded to follow "Cannot read the workbook "<file>": ".

// "the file is damaged or truncated (<detail>)."
[[noreturn]] void throwDamaged(const QString& detail);
// The workbook is encrypted with a password that must be given to open it.
[[noreturn]] void throwPasswordProtected();
// A compound file that holds no workbook stream (a Word document, say).
[[noreturn]] void throwNotExcel();
// Any other cause, given as the whole sentence.
[[noreturn]] void throwCause(const QString& cause);

} // namespace pelgro::biff
