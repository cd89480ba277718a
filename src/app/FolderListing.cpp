#include "FolderListing.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "support/AppError.h"

namespace pelgro {

namespace {

QStringList list(const QString& folder, QDir::Filters filters)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !QFileInfo(folder).isReadable())
        throw AppError(ErrorNumber::PathNotFound, QStringLiteral("FolderListing"),
                       QStringLiteral("Path not found: \"%1\"").arg(folder));
    QStringList names = dir.entryList(filters | QDir::NoDotAndDotDot, QDir::NoSort);
    sortNames(names);
    const QString prefix = folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
    for (QString& name : names)
        name.prepend(prefix);
    return names;
}

} // namespace

void sortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
}

QStringList listSubFolders(const QString& folder)
{
    return list(folder, QDir::Dirs);
}

QStringList listFiles(const QString& folder)
{
    return list(folder, QDir::Files);
}

} // namespace pelgro
