#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include "BiffRecordIds.h"

namespace pelgro::biff {

// Builds a BIFF8 stream record by record in memory. A record is opened with begin(), filled
// with the little-endian field writers and closed with end(), which fills in its length; a
// record of known length can instead be written whole through fixedRecord().
//
// A sheet is hundreds of thousands of small records, so the buffer grows ahead of the
// writes and the field writers are inline stores into it rather than appends.
class BiffWriter {
public:
    // The stream written so far; the writer is empty afterwards.
    QByteArray takeData();
    std::size_t size() const { return size_; }
    // Makes room for a stream of about this many bytes in one allocation.
    void reserve(std::size_t bytes);

    void begin(std::uint16_t id);
    void end();
    // Bytes of the open record's body written so far, and how many more fit in it.
    std::size_t bodySize() const { return size_ - recordStart_ - 4; }
    std::size_t room() const
    {
        constexpr auto max = static_cast<std::size_t>(kMaxRecordBody);
        const std::size_t used = bodySize();
        return used >= max ? 0 : max - used;
    }
    // Stream offset of the open record's header.
    std::size_t recordStart() const { return recordStart_; }

    // A record whose body is the given 16-bit fields.
    void record(std::uint16_t id, std::initializer_list<std::uint16_t> fields);
    // Writes the header of a record with a body of bodyLength bytes and returns where the
    // body goes; the caller fills all of it (with the put* helpers) before the next write.
    char* fixedRecord(std::uint16_t id, std::size_t bodyLength)
    {
        recordStart_ = size_;
        char* p = grow(4 + bodyLength);
        put16(p, id);
        put16(p + 2, static_cast<std::uint16_t>(bodyLength));
        return p + 4;
    }

    // Room for count more bytes at the end, which the caller fills before the next write.
    char* claim(std::size_t count) { return grow(count); }

    void u8(std::uint8_t v) { *grow(1) = static_cast<char>(v); }
    void u16(std::uint16_t v) { put16(grow(2), v); }
    void u32(std::uint32_t v) { put32(grow(4), v); }
    void f64(double v) { put64(grow(8), std::bit_cast<std::uint64_t>(v)); }
    void bytes(const char* data, std::size_t count);
    // Characters only: Latin-1 bytes when !highByte (every character must be below U+0100),
    // else UTF-16LE.
    void chars(QStringView text, bool highByte);
    // A string with an 8-bit (shortCount) or 16-bit character count and an option byte.
    void unicodeString(QStringView text, bool shortCount);

    void patchU16(std::size_t offset, std::uint16_t v) { put16(data_ + offset, v); }
    void patchU32(std::size_t offset, std::uint32_t v) { put32(data_ + offset, v); }

    // True when text needs 16-bit characters.
    static bool needsHighByte(QStringView text);

    static void put16(char* p, std::uint16_t v) { qToLittleEndian<quint16>(v, p); }
    static void put32(char* p, std::uint32_t v) { qToLittleEndian<quint32>(v, p); }
    static void put64(char* p, std::uint64_t v) { qToLittleEndian<quint64>(v, p); }
    // The characters of chars() at p, which has room for them.
    static void putChars(char* p, QStringView text, bool highByte);

private:
    // Room for count more bytes at the end; returns where they go.
    char* grow(std::size_t count)
    {
        if (count > capacity_ - size_)
            growFor(count);
        char* p = data_ + size_;
        size_ += count;
        return p;
    }
    void growFor(std::size_t count);
    void setCapacity(std::size_t capacity);

    // Only the first size_ bytes are the stream; the rest is room to grow into.
    QByteArray buffer_;
    char* data_ = nullptr; // buffer_'s bytes, which only setCapacity() moves
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t recordStart_ = 0;
};

} // namespace pelgro::biff
