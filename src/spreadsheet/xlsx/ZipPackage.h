#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QByteArray>

struct zip;
struct zip_file;

namespace pelgro::xlsx {

class ZipPackage;

// Reads one part of a package in chunks. Counts what it inflates so that neither the part
// nor the package can grow past its limits, whatever the ZIP headers declare.
class ZipPartStream {
public:
    ZipPartStream(ZipPackage& package, std::string partName);
    ~ZipPartStream();
    ZipPartStream(const ZipPartStream&) = delete;
    ZipPartStream& operator=(const ZipPartStream&) = delete;

    // Fills up to capacity bytes; returns 0 at the end of the part. Throws
    // WorkbookFormatError when the data is damaged or too large.
    std::size_t read(char* buffer, std::size_t capacity);
    // Goes back to the first byte, as if the part had not been read: what it inflated so
    // far no longer counts against the package.
    void rewind();

    const std::string& partName() const { return name_; }
    // The uncompressed size the headers declare (already checked against the limits).
    std::uint64_t declaredSize() const { return declared_; }

private:
    void open();

    ZipPackage& package_;
    std::string name_;
    std::uint64_t index_ = 0;
    zip_file* file_ = nullptr;
    std::uint64_t declared_ = 0;
    std::uint64_t produced_ = 0;
    std::uint64_t counted_ = 0; // of produced_, what the package has counted
};

// A ZIP package held in memory (the bytes are not copied and must outlive the package).
// Part names are matched ignoring case, with backslashes read as slashes, as some writers
// produce them.
class ZipPackage {
public:
    // Throws WorkbookFormatError when the bytes are not a readable ZIP archive, and for
    // two entries that name the same part.
    explicit ZipPackage(const QByteArray& bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool contains(std::string_view partName) const;
    // The uncompressed size the headers declare for a part (0 when it is missing); only a
    // hint for sizing, never trusted for safety.
    std::uint64_t declaredSize(std::string_view partName) const;
    // How many entries the archive holds.
    std::size_t entryCount() const { return index_.size(); }
    // The part's entry in the archive, -1 when it is missing: one for every name that
    // matches the part.
    std::int64_t indexOf(std::string_view partName) const;

private:
    friend class ZipPartStream;

    static std::string key(std::string_view partName);
    [[noreturn]] static void failDuplicate(const std::string& first, const std::string& second);
    void countInflated(std::uint64_t bytes, const std::string& partName);

    zip* archive_ = nullptr;
    std::unordered_map<std::string, std::uint64_t> index_;
    std::uint64_t inflated_ = 0;
};

} // namespace pelgro::xlsx
