/*
 * Cuts paths by searching for the last separator, with GetFileTitle and DropExtention each
 * building on the other.
 */
#include "clsFileSys.h"

#include <QDir>

namespace pelgro {

QChar clsFileSys::separator()
{
    return QDir::separator();
}

QString clsFileSys::GetFilePath(const QString& path, bool keepSeparator) const
{
    const qsizetype last = path.lastIndexOf(separator());
    if (last < 0)
        return QString();
    return path.left(keepSeparator ? last + 1 : last);
}

QString clsFileSys::GetFileTitle(const QString& path, bool dropExtension) const
{
    const qsizetype last = path.lastIndexOf(separator());
    const QString title = last < 0 ? path : path.mid(last + 1);
    return dropExtension ? DropExtention(title) : title;
}

QString clsFileSys::DropExtention(const QString& path) const
{
    // Must pass false: true would call back here without end. The dot is sought in the title
    // alone, so with "/" as separator "/a.b/c" stays whole and "/a.b/c.txt" becomes "/a.b/c".
    const QString title = GetFileTitle(path, false);
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path;
    return GetFilePath(path, true) + title.left(dot);
}

} // namespace pelgro
