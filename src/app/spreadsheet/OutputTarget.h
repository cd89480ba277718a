#pragma once

#include <QString>

namespace pelgro {

// Why a saved workbook must not take the place of what path names now, as a clause for a
// message ("it is text, not a workbook (.xls or .xlsx)"; through a link, "it is a link to
// "...", which is ..."); empty when path names nothing, an empty file or a workbook, told by
// the first bytes (a compound file or a ZIP package). A planted link or a mistyped name must
// not let a save overwrite whatever file the user can write.
QString outputTargetRefusal(const QString& path);

} // namespace pelgro
