#pragma once

#include <cstddef>
#include <cstdint>

namespace pelgro::xlsx {

// Bounds that keep a hostile or broken package from exhausting memory or time. Real
// workbooks stay far below every one of them.

// Largest part we inflate, both as declared by the ZIP headers and as actually produced.
constexpr std::uint64_t kMaxPartBytes = std::uint64_t{1} << 30; // 1 GiB
// Everything inflated from one package together.
constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{4} << 30; // 4 GiB
// Deflate cannot do much better than about 1000:1, so a larger declared ratio on a part of
// some size is a crafted bomb rather than a sheet full of repeated values.
constexpr std::uint64_t kRatioCheckFromBytes = std::uint64_t{8} << 20; // 8 MiB
constexpr std::uint64_t kMaxCompressionRatio = 1000;

// Spreadsheet XML is a handful of levels deep; rich text and extensions add a few more.
constexpr int kMaxXmlDepth = 256;

// Expat holds a tag (or a comment) whole until it ends and tokenizes it again from its start
// for every chunk that arrives: one of a gigabyte would take hours and its size in memory
// twice over. Real tags are a few hundred bytes, long lists of ranges a few kilobytes; one
// that is damaged, a runaway cell reference of ten million characters, is still read so
// that the message can quote it.
constexpr std::uint64_t kMaxXmlTagBytes = std::uint64_t{16} << 20; // 16 MiB

// Rows are stored densely up to their last used column, so a few cells far to the right on
// many rows would cost gigabytes. Beyond a generous allowance the storage may be at most
// this many times the number of cells actually present.
constexpr std::uint64_t kFreeCellSlots = std::uint64_t{4} << 20;
constexpr std::uint64_t kSlotsPerPresentCell = 16;

// Bytes handed to the XML parser at a time.
constexpr std::size_t kXmlChunkBytes = 64 * 1024;

} // namespace pelgro::xlsx
