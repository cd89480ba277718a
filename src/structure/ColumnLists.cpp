/*
 * Converts column lists between the one-line text kept in the settings and the lists of names the
 * program works with.
 */
#include "ColumnLists.h"

#include "support/AppError.h"

namespace pelgro {

QStringList splitColumnList(const QString& stored)
{
    // Splitting empty text would give one empty name, which would then be looked up as a column.
    if (stored.isEmpty())
        return {};
    return stored.split(kColumnListSeparator);
}

QString joinColumnList(const Value& names)
{
    if (!names.isArray())
        throw AppError::standard(ErrorNumber::TypeMismatch, QStringLiteral("clsStructure"));
    QStringList texts;
    for (const Value& name : names.items())
        texts.append(name.toText());
    return texts.join(kColumnListSeparator);
}

QStringList toStringList(const std::vector<QString>& names)
{
    return QStringList(names.begin(), names.end());
}

} // namespace pelgro
