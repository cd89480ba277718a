#include "CompoundFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <QByteArray>
#include <QFile>

#include "GsfLibrary.h"
#include "support/DiskSync.h"
#include "support/PathLookup.h"
#include "XlsErrors.h"

namespace pelgro::biff {

namespace {

constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

struct GObjectUnref {
    void operator()(gpointer p) const
    {
        if (p)
            gsfLibrary().objectUnref(p);
    }
};
template <typename T> using GsfPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* e) const { gsfLibrary().errorFree(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

QString messageOf(const GError* error)
{
    return error && error->message ? QString::fromUtf8(error->message)
                                   : QStringLiteral("unknown error");
}

// A root entry by name, ignoring case as the compound file format does.
GsfPtr<GsfInput> childByName(GsfInfile* root, const char* name)
{
    const int count = gsfLibrary().infileNumChildren(root);
    for (int i = 0; i < count; ++i) {
        const char* childName = gsfLibrary().infileNameByIndex(root, i);
        if (childName && qstricmp(childName, name) == 0)
            return GsfPtr<GsfInput>(gsfLibrary().infileChildByIndex(root, i));
    }
    return nullptr;
}

QByteArray readWhole(GsfInput* input, qsizetype fileSize)
{
    const gsf_off_t size = gsfLibrary().inputSize(input);
    // A stream cannot hold more than the file it lives in; a larger size is a damaged
    // directory entry, and must not turn into a huge allocation.
    if (size < 0 || size > fileSize)
        throwDamaged(QStringLiteral("the workbook stream claims %1 bytes in a file of %2")
                         .arg(size)
                         .arg(fileSize));
    QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (size > 0 && !gsfLibrary().inputRead(input, static_cast<size_t>(size),
                                            reinterpret_cast<guint8*>(data.data())))
        throwDamaged(QStringLiteral("the workbook stream cannot be read from the compound file"));
    return data;
}

void writeStreams(GsfOutput* sink, const std::vector<CompoundStream>& streams)
{
    GsfPtr<GsfOutfile> ole(gsfLibrary().outfileMsoleNew(sink));
    if (!ole)
        throwCause(QStringLiteral("the compound file cannot be started."));
    bool ok = true;
    for (const CompoundStream& stream : streams) {
        GsfPtr<GsfOutput> child(
            gsfLibrary().outfileNewChild(ole.get(), stream.name.toUtf8().constData(), FALSE));
        ok = child != nullptr;
        for (const QByteArray& part : stream.parts) {
            ok = ok && (part.isEmpty() || gsfLibrary().outputWrite(
                                              child.get(), static_cast<size_t>(part.size()),
                                              reinterpret_cast<const guint8*>(part.constData())));
        }
        ok = ok && gsfLibrary().outputClose(child.get());
        if (!ok)
            break;
    }
    ok = gsfLibrary().outputClose(reinterpret_cast<GsfOutput*>(ole.get())) && ok;
    ok = (gsfLibrary().outputIsClosed(sink) || gsfLibrary().outputClose(sink)) && ok;
    if (!ok) {
        const GError* error = gsfLibrary().outputError(sink);
        throwCause(QStringLiteral("the file cannot be written: %1.").arg(messageOf(error)));
    }
}

} // namespace

WorkbookStream readWorkbookStream(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        throwCause(QStringLiteral("the file is empty."));
    if (bytes.size() < 512)
        throwDamaged(QStringLiteral("%1 bytes are too few for a compound file").arg(bytes.size()));

    // The memory input borrows the bytes; they outlive everything opened here.
    GsfPtr<GsfInput> input(gsfLibrary().inputMemoryNew(
        reinterpret_cast<const guint8*>(bytes.constData()), bytes.size(), FALSE));
    GError* rawError = nullptr;
    GsfPtr<GsfInfile> root(gsfLibrary().infileMsoleNew(input.get(), &rawError));
    ErrorPtr error(rawError);
    if (!root)
        throwDamaged(
            QStringLiteral("the compound file cannot be opened: %1").arg(messageOf(error.get())));

    WorkbookStream result;
    GsfPtr<GsfInput> info = childByName(root.get(), "EncryptionInfo");
    GsfPtr<GsfInput> package = childByName(root.get(), "EncryptedPackage");
    if (info || package) {
        if (!info || !package)
            throwDamaged(QStringLiteral("the encrypted workbook lacks its %1 stream")
                             .arg(info ? QStringLiteral("EncryptedPackage")
                                       : QStringLiteral("EncryptionInfo")));
        result.isEncryptedPackage = true;
        result.encryptionInfo = readWhole(info.get(), bytes.size());
        result.data = readWhole(package.get(), bytes.size());
        return result;
    }

    GsfPtr<GsfInput> stream = childByName(root.get(), "Workbook");
    if (!stream) {
        stream = childByName(root.get(), "Book");
        result.isWorkbook = false;
    }
    if (!stream)
        throwNotExcel();
    result.data = readWhole(stream.get(), bytes.size());
    return result;
}

CompoundContents compoundFileContents(const QByteArray& bytes)
{
    if (bytes.size() < 512)
        return CompoundContents::Damaged;
    GsfPtr<GsfInput> input(gsfLibrary().inputMemoryNew(
        reinterpret_cast<const guint8*>(bytes.constData()), bytes.size(), FALSE));
    GError* rawError = nullptr;
    GsfPtr<GsfInfile> root(gsfLibrary().infileMsoleNew(input.get(), &rawError));
    ErrorPtr error(rawError);
    if (!root)
        return CompoundContents::Damaged;
    if (childByName(root.get(), "EncryptedPackage"))
        return CompoundContents::EncryptedPackage;
    if (childByName(root.get(), "Workbook") || childByName(root.get(), "Book"))
        return CompoundContents::Workbook;
    return CompoundContents::Other;
}

void writeCompoundFile(const QString& path, const std::vector<CompoundStream>& streams)
{
    // Our own stream with a large buffer: the library's would write the file in pieces of
    // 4 KiB, a system call each, through a temporary file of its own that the caller
    // already provides.
    const QByteArray name = QFile::encodeName(path);
    std::FILE* file = std::fopen(name.constData(), "wb");
    if (!file)
        throwCause(QStringLiteral("the file cannot be created: %1.").arg(systemErrorText(errno)));
    std::setvbuf(file, nullptr, _IOFBF, kWriteBuffer);
    GsfPtr<GsfOutput> sink(gsfLibrary().outputStdioNewFile(name.constData(), file, TRUE));
    if (!sink) {
        std::fclose(file);
        throwCause(QStringLiteral("the file cannot be created."));
    }
    try {
        writeStreams(sink.get(), streams);
    } catch (...) {
        // Closing the output flushes the stream, which must still be open then.
        sink.reset();
        std::fclose(file);
        throw;
    }
    sink.reset();
    // The library hands the stream back on close; what is still buffered is written here.
    bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    int flushError = errno;
    if (flushed) {
        flushError = syncToDisk(fileno(file));
        flushed = flushError == 0;
    }
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed)
        throwCause(QStringLiteral("the file cannot be written: %1.")
                       .arg(systemErrorText(flushed ? errno : flushError)));
}

QByteArray compoundFileBytes(const std::vector<CompoundStream>& streams)
{
    GsfPtr<GsfOutput> sink(gsfLibrary().outputMemoryNew());
    writeStreams(sink.get(), streams);
    const gsf_off_t size = gsfLibrary().outputSize(sink.get());
    const guint8* data =
        gsfLibrary().outputMemoryGetBytes(reinterpret_cast<GsfOutputMemory*>(sink.get()));
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace pelgro::biff
