#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace pelgro::biff {

// One stream of a compound file's root storage: its parts one after another, so that a
// stream built in pieces (a workbook's globals, then its sheets) is written without first
// being copied into one buffer.
struct CompoundStream {
    CompoundStream(QString streamName, QByteArray data)
        : name(std::move(streamName))
    {
        parts.push_back(std::move(data));
    }
    CompoundStream(QString streamName, std::vector<QByteArray> streamParts)
        : name(std::move(streamName))
        , parts(std::move(streamParts))
    {
    }

    QString name;
    std::vector<QByteArray> parts;
};

// The workbook stream of an OLE2 compound file.
struct WorkbookStream {
    QByteArray data;
    bool isWorkbook = true; // "Workbook" (BIFF8) rather than "Book" (BIFF5/7)
    // An encrypted OOXML package instead: data holds its "EncryptedPackage" stream.
    bool isEncryptedPackage = false;
    QByteArray encryptionInfo; // its "EncryptionInfo" stream
};

// Opens the compound file held in bytes and reads its "Workbook" stream, or its "Book"
// stream when there is no "Workbook" (names compared ignoring case); for an encrypted
// package, its EncryptionInfo and EncryptedPackage streams. Throws WorkbookFormatError when
// the container is damaged, when an encrypted package lacks one of its two streams, or when
// it holds no workbook stream.
WorkbookStream readWorkbookStream(const QByteArray& bytes);

// What a compound file holds, for telling a workbook from another document of the same
// container (a Word .doc) without reading its streams.
enum class CompoundContents {
    Damaged, // it cannot be opened as a compound file
    Workbook,
    EncryptedPackage,
    Other,
};
CompoundContents compoundFileContents(const QByteArray& bytes);

// Writes a compound file holding the streams at exactly path, replacing what is there.
// Throws WorkbookFormatError with the cause when the file cannot be written.
void writeCompoundFile(const QString& path, const std::vector<CompoundStream>& streams);

// The same compound file, in memory.
QByteArray compoundFileBytes(const std::vector<CompoundStream>& streams);

} // namespace pelgro::biff
