#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace pelgro::biff {

// Builds a BIFF8 stream record by record in memory. A record is opened with begin(), filled
// with the little-endian field writers and closed with end(), which fills in its length.
class BiffWriter {
public:
    const QByteArray& data() const { return data_; }
    QByteArray takeData() { return std::move(data_); }
    std::size_t size() const { return static_cast<std::size_t>(data_.size()); }

    void begin(std::uint16_t id);
    void end();
    // Bytes of the open record's body written so far, and how many more fit in it.
    std::size_t bodySize() const { return size() - recordStart_ - 4; }
    std::size_t room() const;
    // Stream offset of the open record's header.
    std::size_t recordStart() const { return recordStart_; }

    // A record whose body is the given 16-bit fields.
    void record(std::uint16_t id, std::initializer_list<std::uint16_t> fields);

    void u8(std::uint8_t v) { data_.append(static_cast<char>(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f64(double v);
    void zeros(std::size_t count) { data_.append(static_cast<qsizetype>(count), '\0'); }
    // Characters only: Latin-1 bytes when !highByte (every character must be below U+0100),
    // else UTF-16LE.
    void chars(QStringView text, bool highByte);
    // A string with an 8-bit (shortCount) or 16-bit character count and an option byte.
    void unicodeString(QStringView text, bool shortCount);

    void patchU32(std::size_t offset, std::uint32_t v);

    // True when text needs 16-bit characters.
    static bool needsHighByte(QStringView text);

private:
    QByteArray data_;
    std::size_t recordStart_ = 0;
};

} // namespace pelgro::biff
