#include "BiffWriter.h"

#include <bit>

#include <QtEndian>

#include "BiffRecordIds.h"

namespace pelgro::biff {

void BiffWriter::begin(std::uint16_t id)
{
    recordStart_ = size();
    u16(id);
    u16(0);
}

void BiffWriter::end()
{
    const auto length = static_cast<quint16>(bodySize());
    qToLittleEndian<quint16>(length, data_.data() + recordStart_ + 2);
}

std::size_t BiffWriter::room() const
{
    const std::size_t used = bodySize();
    return used >= static_cast<std::size_t>(kMaxRecordBody) ? 0 : kMaxRecordBody - used;
}

void BiffWriter::record(std::uint16_t id, std::initializer_list<std::uint16_t> fields)
{
    begin(id);
    for (std::uint16_t f : fields)
        u16(f);
    end();
}

void BiffWriter::u16(std::uint16_t v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    data_.append(b, 2);
}

void BiffWriter::u32(std::uint32_t v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    data_.append(b, 4);
}

void BiffWriter::f64(double v)
{
    char b[8];
    qToLittleEndian<quint64>(std::bit_cast<quint64>(v), b);
    data_.append(b, 8);
}

void BiffWriter::chars(QStringView text, bool highByte)
{
    const qsizetype at = data_.size();
    if (highByte) {
        data_.resize(at + text.size() * 2);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), data_.data() + at);
    } else {
        data_.resize(at + text.size());
        char* out = data_.data() + at;
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(text[i].unicode());
    }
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

void BiffWriter::patchU32(std::size_t offset, std::uint32_t v)
{
    qToLittleEndian<quint32>(v, data_.data() + offset);
}

bool BiffWriter::needsHighByte(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return true;
    }
    return false;
}

} // namespace pelgro::biff
