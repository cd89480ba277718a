#pragma once

#include <QString>

namespace pelgro {

// The spreadsheet rules for a sheet name: 1 to 31 characters, none of : \ / ? * [ ],
// no leading or trailing apostrophe. On false, *why (when given) says which rule failed.
bool isValidSheetName(const QString& name, QString* why = nullptr);

} // namespace pelgro
