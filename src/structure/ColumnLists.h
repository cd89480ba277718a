#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "support/Value.h"

namespace pelgro {

// The separator of the stored column lists: "<", two "-", a space, two "-", ">".
inline const QString kColumnListSeparator = QStringLiteral("<-- -->");

// Splits a stored list at every separator; empty text is an empty list.
QStringList splitColumnList(const QString& stored);
// Joins the texts of an array value with the separator; error 13 when names is not an
// array (the empty value included).
QString joinColumnList(const Value& names);

QStringList toStringList(const std::vector<QString>& names);

} // namespace pelgro
