#include "ZipArchiveWriter.h"

#include <limits>

#include "../WorkbookFormatError.h"
#include "RawDeflate.h"
#include "support/DiskSync.h"
#include "support/PathLookup.h"

namespace pelgro::xlsx {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kVersion = 20; // deflate
constexpr std::uint16_t kDeflated = 8;
// Fixed timestamps (1980-01-01 00:00) keep equal workbooks byte-for-byte equal.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (1 << 5) | 1;
constexpr std::size_t kBufferSize = std::size_t{1} << 20;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
// Where the CRC-32 and the two sizes sit in a local header.
constexpr qint64 kLocalCrcOffset = 14;

void put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::uint32_t fits32(std::uint64_t value)
{
    if (value >= kMax32)
        throw WorkbookFormatError(
            QStringLiteral("the workbook is too large for an .xlsx file of this program "
                           "(over 4 GB); save it as several smaller workbooks."));
    return static_cast<std::uint32_t>(value);
}

std::string crcAndSizes(std::uint32_t crc, std::uint64_t compressed, std::uint64_t uncompressed)
{
    std::string out;
    put32(out, crc);
    put32(out, fits32(compressed));
    put32(out, fits32(uncompressed));
    return out;
}

} // namespace

ZipArchiveWriter::ZipArchiveWriter(const QString& path)
    : file_(path)
{
    // Unbuffered: the bytes are gathered here already, and a failed write reports its cause.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw WorkbookFormatError(
            QStringLiteral("the file cannot be created (%1).").arg(file_.errorString()));
    buffer_.reserve(kBufferSize);
}

void ZipArchiveWriter::addEntry(std::string_view name, std::string_view data)
{
    const DeflatedBlock block = deflateBlock(data, true);
    beginEntry(name);
    appendCompressed(block.bytes);
    endEntry(block.crc, block.size);
}

void ZipArchiveWriter::beginEntry(std::string_view name)
{
    Entry entry;
    entry.name = std::string(name);
    entry.offset = position_;
    fits32(entry.offset);
    std::string header;
    put32(header, kLocalHeader);
    put16(header, kVersion);
    put16(header, 0); // flags
    put16(header, kDeflated);
    put16(header, kDosTime);
    put16(header, kDosDate);
    header.append(crcAndSizes(0, 0, 0)); // filled in by endEntry
    put16(header, static_cast<std::uint16_t>(entry.name.size()));
    put16(header, 0); // extra field
    header.append(entry.name);
    write(header);
    entries_.push_back(std::move(entry));
}

void ZipArchiveWriter::appendCompressed(std::string_view bytes)
{
    entries_.back().compressedSize += bytes.size();
    write(bytes);
}

void ZipArchiveWriter::endEntry(std::uint32_t crc, std::uint64_t uncompressedSize)
{
    Entry& entry = entries_.back();
    entry.crc = crc;
    entry.uncompressedSize = uncompressedSize;
    const std::string patch = crcAndSizes(crc, entry.compressedSize, uncompressedSize);
    flush();
    if (!file_.seek(static_cast<qint64>(entry.offset) + kLocalCrcOffset))
        failWrite();
    writeToFile(patch);
    if (!file_.seek(static_cast<qint64>(position_)))
        failWrite();
}

void ZipArchiveWriter::finish()
{
    const std::uint64_t directoryOffset = position_;
    for (const Entry& entry : entries_) {
        std::string header;
        put32(header, kCentralHeader);
        put16(header, kVersion); // made by: MS-DOS attributes
        put16(header, kVersion);
        put16(header, 0);
        put16(header, kDeflated);
        put16(header, kDosTime);
        put16(header, kDosDate);
        header.append(crcAndSizes(entry.crc, entry.compressedSize, entry.uncompressedSize));
        put16(header, static_cast<std::uint16_t>(entry.name.size()));
        put16(header, 0); // extra field
        put16(header, 0); // comment
        put16(header, 0); // disk
        put16(header, 0); // internal attributes
        put32(header, 0); // external attributes
        put32(header, fits32(entry.offset));
        header.append(entry.name);
        write(header);
    }
    std::string end;
    put32(end, kEndOfDirectory);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<std::uint16_t>(entries_.size()));
    put16(end, static_cast<std::uint16_t>(entries_.size()));
    put32(end, fits32(position_ - directoryOffset));
    put32(end, fits32(directoryOffset));
    put16(end, 0); // comment
    write(end);
    flush();
    if (!file_.flush())
        failWrite();
    if (const int error = syncToDisk(file_.handle()))
        throw WorkbookFormatError(
            QStringLiteral("writing the file failed (%1).").arg(systemErrorText(error)));
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        failWrite();
}

void ZipArchiveWriter::write(std::string_view bytes)
{
    position_ += bytes.size();
    if (buffer_.size() + bytes.size() > kBufferSize) {
        flush();
        if (bytes.size() >= kBufferSize) {
            writeToFile(bytes);
            return;
        }
    }
    buffer_.append(bytes);
}

void ZipArchiveWriter::flush()
{
    if (buffer_.empty())
        return;
    writeToFile(buffer_);
    buffer_.clear();
}

void ZipArchiveWriter::writeToFile(std::string_view bytes)
{
    // A disk that fills up takes part of a write without an error; the cause comes with the
    // next write, which takes nothing.
    while (!bytes.empty()) {
        const qint64 written = file_.write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (written <= 0)
            failWrite();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ZipArchiveWriter::failWrite() const
{
    throw WorkbookFormatError(
        QStringLiteral("writing the file failed (%1).").arg(file_.errorString()));
}

} // namespace pelgro::xlsx
