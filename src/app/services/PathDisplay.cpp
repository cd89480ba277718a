// The display forms of paths used in every message that names a file or folder.
#include "basFuncs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/services/basGlobals.h"
#include "support/AppError.h"
#include "support/clsFileSys.h"

namespace pelgro::basFuncs {

namespace {

// A leading "X:" names a drive; it leads the display form as it does on Windows.
QString splitDrive(QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QRegularExpressionMatch match = drive.match(path);
    if (!match.hasMatch())
        return QString();
    path.remove(0, 2);
    return match.captured();
}

} // namespace

QString ShortenFolderPath(const QString& path, bool addSeparator)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        throw AppError::standard(ErrorNumber::PathNotFound, QStringLiteral("basFuncs"));
    const QChar sep = QDir::separator();
    // The names shown are those of the folder itself and its parent, whatever "." or ".."
    // the text holds.
    QString full = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
    const QString drive = splitDrive(full);
    const QStringList names = full.split(sep, Qt::SkipEmptyParts);
    QString result = path;
    if (names.size() > 1)
        result = drive + sep + QStringLiteral("...") + sep + names.at(names.size() - 2) + sep +
                 names.last();
    if (addSeparator && !result.endsWith(sep))
        result += sep;
    return result;
}

QString ShortenFilePath(const QString& path)
{
    const clsFileSys& fs = basGlobals::GetFileSys();
    return ShortenFolderPath(fs.GetFilePath(path, true), true) + fs.GetFileTitle(path, false);
}

} // namespace pelgro::basFuncs
