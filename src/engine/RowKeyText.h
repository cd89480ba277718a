#pragma once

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

// The same, quicker, for a row whose key cells are all text, whole numbers or empty, and
// whose key columns are all columns of the sheet; false, appending nothing, for any other.
bool appendPlainRowKey(QString& key, const Worksheet& sheet, std::int32_t row,
                       const QStringList& names, const std::vector<std::int16_t>& positions);

} // namespace pelgro
