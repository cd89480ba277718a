#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QFile>
#include <QString>

namespace pelgro::xlsx {

// Writes a ZIP archive of deflated entries, the container of an .xlsx package. An entry's
// data arrive already compressed (as one raw deflate stream, possibly in pieces), so that
// the caller can compress in parallel. Names are plain ASCII part names. Sizes stop at
// 4 GiB: the archive has no ZIP64 records, which an .xlsx this large would need.
// Every failure throws WorkbookFormatError with the cause.
class ZipArchiveWriter {
public:
    explicit ZipArchiveWriter(const QString& path);

    // Adds a whole entry, compressing it here.
    void addEntry(std::string_view name, std::string_view data);

    // An entry written in pieces: its compressed bytes, then the CRC-32 and length of the
    // uncompressed data.
    void beginEntry(std::string_view name);
    void appendCompressed(std::string_view bytes);
    void endEntry(std::uint32_t crc, std::uint64_t uncompressedSize);

    // Writes the central directory and closes the file.
    void finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t uncompressedSize = 0;
        std::uint64_t offset = 0;
    };

    void write(std::string_view bytes);
    void flush();
    void writeToFile(std::string_view bytes);
    [[noreturn]] void failWrite() const;

    QFile file_;
    std::string buffer_;
    std::uint64_t position_ = 0;
    std::vector<Entry> entries_;
};

} // namespace pelgro::xlsx
