#pragma once

#include <QString>

namespace pelgro {

// Why a saved workbook must not take the place of what path names now, as a clause for a
// message ("it is text, not a workbook (.xls or .xlsx)"; through a link, "it is a link to
// "...", which is ..."); empty when path names nothing, an empty file or a workbook: a compound
// file with a workbook stream, a ZIP package whose content types name a spreadsheet, or a
// bare BIFF record stream. A planted link or a mistyped name must not let a save overwrite
// whatever file the user can write, a ZIP archive or a Word document among them.
QString outputTargetRefusal(const QString& path);

} // namespace pelgro
