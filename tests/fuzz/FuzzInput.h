#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace pelgro::fuzz {

// Takes values off the front of a fuzz input. Past the end every read yields zeros, so a
// decoder never needs to check lengths and a short input is still a complete program.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }

    bool atEnd() const { return pos_ >= size_; }
    std::size_t remaining() const { return atEnd() ? 0 : size_ - pos_; }

    std::uint8_t byte();
    std::uint16_t u16();
    std::uint32_t u24();
    std::uint32_t u32();
    // The eight bytes as they lie, so NaNs, infinities and subnormals come through.
    double rawDouble();
    // At most max bytes, fewer when the input ends.
    QByteArray bytes(std::size_t max);

    // Text of up to maxLength characters made of whole code points (never a lone
    // surrogate, which no file format can hold). Mixes ASCII, controls, spaces, Latin-1,
    // CJK and astral characters so that every escaping path of the writers is reached.
    QString text(int maxLength);

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace pelgro::fuzz
