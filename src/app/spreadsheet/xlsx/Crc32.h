#pragma once

#include <cstddef>
#include <cstdint>

namespace pelgro::xlsx {

// The CRC-32 of a zip entry (zlib's crc32 convention: pass 0 to start, or the CRC so far to
// go on). Where the processor multiplies without carries, long data is folded sixteen bytes
// at a time, several times faster than the table-driven form; elsewhere zlib's is used.
std::uint32_t crc32Of(std::uint32_t crc, const unsigned char* data, std::size_t size);

} // namespace pelgro::xlsx
