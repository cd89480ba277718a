#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelgro::xlsx {

// One block of a raw deflate stream. Blocks compressed on their own join into one stream:
// every block but the last ends on a byte boundary without closing the stream.
struct DeflatedBlock {
    std::string bytes;
    std::uint32_t crc = 0;  // CRC-32 of the uncompressed block
    std::uint64_t size = 0; // length of the uncompressed block
};

// Compresses data as one block; last closes the stream.
DeflatedBlock deflateBlock(std::string_view data, bool last);

// The CRC-32 of two pieces in a row, from theirs.
std::uint32_t combineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize);

} // namespace pelgro::xlsx
