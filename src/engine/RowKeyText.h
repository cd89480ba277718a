#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

namespace pelgro {

class Worksheet;

// The value of a key column that is not a column of the sheet.
using DerivedKeyValue = std::function<QString(const QString& name, std::int16_t position)>;

// Appends a row's key text: for each key column in order, its name, "=", the row's value as
// text and ";". Values stand as they are, neither trimmed nor changed in case. positions are
// the key columns' places in the sheet; derived gives the value of one that has none (0 or
// less), and may be nullptr when every key column is a column of the sheet.
void appendRowKey(QString& key, const Worksheet& sheet, std::int32_t row, const QStringList& names,
                  const std::vector<std::int16_t>& positions, const DerivedKeyValue* derived);

// Appends the form a row's key is compared in: its values, each as appendRowKey writes it,
// so that two rows meet exactly when each of their key columns holds the same text (case
// folded or not as the run compares). The key text could not be compared instead: a value
// holding ";" or "=" can make two different rows read as one key text. The names are the
// same in every row of a run, so the compare key leaves them out: it is each value followed
// by ";". When a value holds ";" or kCompareKeyMark itself, the values alone could no longer
// tell where one ends; such a row's compare key is kCompareKeyMark followed by each value with
// every ";" and kCompareKeyMark in it preceded by kCompareKeyMark, and then ";". Folding the
// case of a compare key folds each value and leaves the marks as they are. Arguments as for
// appendRowKey.
inline constexpr char16_t kCompareKeyMark = u'\x01';
void appendCompareKey(QString& key, const Worksheet& sheet, std::int32_t row,
                      const QStringList& names, const std::vector<std::int16_t>& positions,
                      const DerivedKeyValue* derived);

// The same, quicker, for a row whose key cells are all text without ";" or kCompareKeyMark,
// whole numbers or empty, and whose key columns are all columns of the sheet. Writes the key to
// out, which has room for kPlainCompareKeyRoom characters, case-folded (foldCase) with fold, which
// takes text of plain ASCII only; returns the end of the key, or nullptr for any other row and for
// a key longer than that room.
inline constexpr std::ptrdiff_t kPlainCompareKeyRoom = 256;
char16_t* writePlainCompareKey(char16_t* out, const Worksheet& sheet, std::int32_t row,
                               const std::vector<std::int16_t>& positions, bool fold);

} // namespace pelgro
