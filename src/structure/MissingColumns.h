#pragma once

#include <QString>
#include <QStringList>

namespace pelgro {

class clsStructure;

// The cause of a structure that does not fit its sample, as one sentence: every chosen key,
// output and data column (as stored) that the sample's columns lack, each with the sample's
// names closest to it ("Plat" (key column; did you mean "Plate"?)). Empty when none is
// missing. The structure must have read its sample.
QString missingColumnsCause(clsStructure& structure);

// The names of candidates closest to name, ignoring case, by edit distance: all those at the
// smallest distance, in their order, when that distance is small for the name's length;
// otherwise those with a word that begins with name (of three characters or more: "Plat" for
// "Cell Plate #"); otherwise none.
QStringList closestNames(const QString& name, const QStringList& candidates);

} // namespace pelgro
