#pragma once

#include <cstdint>

namespace pelgro::xlsx {

// Code lengths of a prefix code for symbols with the given frequencies, none longer than
// maxLength. The code is always complete, with at least two symbols given a length (unused
// symbols get 0): zlib's inflate refuses an incomplete code, and a used symbol must never
// be left without one. count must not exceed 2^maxLength.
void buildCodeLengths(const std::uint32_t* frequencies, int count, int maxLength,
                      std::uint8_t* lengths);

// The canonical codes for the lengths, bit-reversed, since deflate sends a code from its
// top bit down while the bit writer fills bytes from the lowest bit up.
void buildCanonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes);

} // namespace pelgro::xlsx
