#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

namespace pelgro::biff {

// One stream of a compound file's root storage.
struct CompoundStream {
    QString name;
    QByteArray data;
};

// The workbook stream of an OLE2 compound file.
struct WorkbookStream {
    QByteArray data;
    bool isWorkbook = true; // "Workbook" (BIFF8) rather than "Book" (BIFF5/7)
};

// Opens the compound file held in bytes and reads its "Workbook" stream, or its "Book"
// stream when there is no "Workbook" (names compared ignoring case). Throws
// WorkbookFormatError when the container is damaged, when it is an encrypted package
// (EncryptionInfo / EncryptedPackage streams), or when it holds no workbook stream.
WorkbookStream readWorkbookStream(const QByteArray& bytes);

// Writes a compound file holding the streams at exactly path, replacing what is there.
// Throws WorkbookFormatError with the cause when the file cannot be written.
void writeCompoundFile(const QString& path, const std::vector<CompoundStream>& streams);

// The same compound file, in memory.
QByteArray compoundFileBytes(const std::vector<CompoundStream>& streams);

} // namespace pelgro::biff
