#include "BiffWriter.h"

#include <algorithm>
#include <cstring>

namespace pelgro::biff {

namespace {
constexpr std::size_t kFirstCapacity = 64 * 1024;
} // namespace

QByteArray BiffWriter::takeData()
{
    buffer_.truncate(static_cast<qsizetype>(size_));
    QByteArray data = std::move(buffer_);
    buffer_ = QByteArray();
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    recordStart_ = 0;
    return data;
}

void BiffWriter::reserve(std::size_t bytes)
{
    if (bytes > capacity_)
        setCapacity(bytes);
}

void BiffWriter::growFor(std::size_t count)
{
    // Doubling keeps the copies of a growing stream linear in its size.
    setCapacity(std::max({kFirstCapacity, 2 * capacity_, size_ + count}));
}

void BiffWriter::setCapacity(std::size_t capacity)
{
    buffer_.resize(static_cast<qsizetype>(capacity));
    data_ = buffer_.data();
    capacity_ = capacity;
}

void BiffWriter::begin(std::uint16_t id)
{
    recordStart_ = size_;
    char* p = grow(4);
    put16(p, id);
    put16(p + 2, 0);
}

void BiffWriter::end()
{
    put16(data_ + recordStart_ + 2, static_cast<std::uint16_t>(bodySize()));
}

void BiffWriter::record(std::uint16_t id, std::initializer_list<std::uint16_t> fields)
{
    char* p = fixedRecord(id, 2 * fields.size());
    for (std::uint16_t f : fields) {
        put16(p, f);
        p += 2;
    }
}

void BiffWriter::bytes(const char* data, std::size_t count)
{
    if (count != 0)
        std::memcpy(grow(count), data, count);
}

void BiffWriter::chars(QStringView text, bool highByte)
{
    const auto count = static_cast<std::size_t>(text.size());
    putChars(grow(highByte ? 2 * count : count), text, highByte);
}

void BiffWriter::putChars(char* p, QStringView text, bool highByte)
{
    if (highByte) {
        qToLittleEndian<char16_t>(text.utf16(), text.size(), p);
        return;
    }
    const char16_t* in = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        p[i] = static_cast<char>(in[i]);
}

void BiffWriter::unicodeString(QStringView text, bool shortCount)
{
    const bool high = needsHighByte(text);
    if (shortCount)
        u8(static_cast<std::uint8_t>(text.size()));
    else
        u16(static_cast<std::uint16_t>(text.size()));
    u8(high ? 1 : 0);
    chars(text, high);
}

bool BiffWriter::needsHighByte(QStringView text)
{
    const char16_t* p = text.utf16();
    return std::any_of(p, p + text.size(), [](char16_t c) { return c > 0xFF; });
}

} // namespace pelgro::biff
