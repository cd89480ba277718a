/*
 * Shortens paths through basFuncs and swallows any exception it throws, so callers always get text
 * to print.
 */
#include "DisplayPaths.h"

#include <QDir>

#include "app/services/basFuncs.h"

namespace pelgro {

QString displayFolderPath(const QString& folder, bool addSeparator)
{
    try {
        return basFuncs::ShortenFolderPath(folder, addSeparator);
    } catch (...) {
        // Adds no second separator: on Unix "/a" becomes "/a/", while "/a/" stays.
        if (addSeparator && !folder.endsWith(QDir::separator()))
            return folder + QDir::separator();
        return folder;
    }
}

QString displayFilePath(const QString& path)
{
    try {
        return basFuncs::ShortenFilePath(path);
    } catch (...) {
        return path;
    }
}

} // namespace pelgro
