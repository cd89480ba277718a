#pragma once

#include <QString>

namespace pelgro {

// Splits paths into their folder and file-name parts at the platform's separator.
// None of the operations fails on any text.
class clsFileSys {
public:
    // The folder part: up to and including the last separator when keepSeparator is true,
    // excluding it when false; empty text when the path has no separator.
    QString GetFilePath(const QString& path, bool keepSeparator) const;
    // The file-name part after the last separator (the whole path when there is none);
    // without its last extension when dropExtension is true.
    QString GetFileTitle(const QString& path, bool dropExtension) const;
    // The path without the last extension of its file-name part; a full stop in a folder
    // name is never removed.
    QString DropExtention(const QString& path) const;

    static QChar separator();
};

} // namespace pelgro
