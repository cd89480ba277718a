#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace pelgro::xlsx {

namespace deflatecodes {

// Length symbol (257..285) for each match length - 3.
constexpr std::array<std::uint16_t, 256> lengthSymbols()
{
    std::array<std::uint16_t, 256> symbols{};
    for (unsigned n = 0; n < 256; ++n) {
        if (n < 8) {
            symbols[n] = static_cast<std::uint16_t>(257 + n);
        } else if (n == 255) {
            symbols[n] = 285; // 258 has a code of its own; 284 could also reach it
        } else {
            const unsigned top = static_cast<unsigned>(std::bit_width(n)) - 1;
            symbols[n] = static_cast<std::uint16_t>(257 + 4 * (top - 1) + ((n >> (top - 2)) & 3));
        }
    }
    return symbols;
}
inline constexpr std::array<std::uint16_t, 256> kLengthSymbol = lengthSymbols();

// Distance code (0..29) and its extra bits for distance - 1 (0..32767), without a branch
// that the distances of sheet XML would keep mispredicting.
struct DistanceCode {
    unsigned code;
    unsigned extraBits;
};
inline DistanceCode distanceCode(unsigned d)
{
    const unsigned top = static_cast<unsigned>(std::bit_width(d | 1)) - 1;
    const unsigned extraBits = top - (top != 0);
    return {2 * top + ((d >> extraBits) & 1), extraBits};
}

} // namespace deflatecodes

// Collects what the matcher finds (literal bytes and back-references) for one deflate block
// at a time and writes each block in whichever of the three forms is smallest: Huffman
// codes fitted to the block, the fixed codes, or stored as is. The symbols must cover the
// input in order from its start, which lets a block be stored from the input itself.
class DeflateBlockWriter {
public:
    // Symbols held before a block is written: large enough that a block's code tables cost
    // little, small enough that the codes follow changes in the data.
    static constexpr std::size_t kBlockSymbols = std::size_t{1} << 15;

    // Appends to out, which gets room for expectedSize bytes up front so that it seldom has
    // to grow. inputSize bounds the symbols a block can hold, so that a small input costs
    // little to set up: a sheet may be saved as thousands of tiny pieces.
    DeflateBlockWriter(std::string& out, const unsigned char* input, std::size_t inputSize,
                       std::size_t expectedSize);

    void literals(const unsigned char* bytes, std::size_t count)
    {
        while (count != 0) {
            if (used_ == capacity_)
                writeBlock(false);
            const std::size_t room = std::min(count, capacity_ - used_);
            for (std::size_t i = 0; i < room; ++i) {
                symbols_[used_ + i] = bytes[i] | kNoDistance << 9;
                ++literalFrequency_[bytes[i]];
            }
            used_ += room;
            covered_ += room;
            bytes += room;
            count -= room;
        }
    }

    // length 3..258, distance 1..32768
    void match(unsigned length, unsigned distance)
    {
        if (used_ == capacity_)
            writeBlock(false);
        const unsigned d = distance - 1;
        const deflatecodes::DistanceCode code = deflatecodes::distanceCode(d);
        symbols_[used_++] =
            (256 + length - 3) | code.code << 9 | (d & ((1u << code.extraBits) - 1)) << 14;
        ++literalFrequency_[deflatecodes::kLengthSymbol[length - 3]];
        ++distanceFrequency_[code.code];
        covered_ += length;
    }

    // Writes what is held; last closes the stream, otherwise it ends on a byte boundary
    // without closing it, so that another piece can follow.
    void finish(bool last);

private:
    void writeBlock(bool final);
    void writeSmallBlock(bool final);
    void startNextBlock();
    void writeStored(const unsigned char* begin, std::size_t size, bool final);
    void writeSymbols(const std::uint16_t* literalCodes, const std::uint8_t* literalLengths,
                      const std::uint16_t* distanceCodes, const std::uint8_t* distanceLengths);
    void reserve(std::size_t bits);

    void put(std::uint64_t bits, unsigned count)
    {
        bitBuffer_ |= bits << bitCount_;
        bitCount_ += count;
    }
    // Called after at most 56 bits were put since the last call. Stores eight bytes
    // whatever number of them count, so the output keeps room for that.
    void drain()
    {
        storeLittleEndian(reinterpret_cast<unsigned char*>(out_.data()) + outUsed_, bitBuffer_);
        const unsigned bytes = bitCount_ >> 3;
        outUsed_ += bytes;
        bitBuffer_ = bytes == 8 ? 0 : bitBuffer_ >> (8 * bytes);
        bitCount_ &= 7;
    }
    void alignToByte();

    static void storeLittleEndian(unsigned char* at, std::uint64_t bits)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &bits, 8);
        } else {
            for (int i = 0; i < 8; ++i)
                at[i] = static_cast<unsigned char>(bits >> (8 * i));
        }
    }

    std::string& out_;
    std::size_t outUsed_ = 0;
    std::uint64_t bitBuffer_ = 0;
    unsigned bitCount_ = 0;

    const unsigned char* blockBegin_;
    std::size_t covered_ = 0; // input bytes the held symbols stand for
    // Bits 0-8: a literal byte, or 256 + length - 3; 9-13: the distance code, kNoDistance
    // for a literal; 14-26: the distance's extra bits. Literals and matches then take the
    // same steps to write, with no branch between them.
    static constexpr std::uint32_t kNoDistance = 30;
    std::size_t capacity_;
    std::unique_ptr<std::uint32_t[]> symbols_;
    std::size_t used_ = 0;
    std::uint32_t literalFrequency_[286] = {};
    std::uint32_t distanceFrequency_[30] = {};
};

} // namespace pelgro::xlsx
