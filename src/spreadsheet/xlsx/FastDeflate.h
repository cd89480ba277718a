#pragma once

#include <string>
#include <string_view>

namespace pelgro::xlsx {

// Compresses data as a raw deflate stream (no zlib or gzip wrapper), on its own: nothing
// refers back before the start of data. last closes the stream; otherwise the output ends
// on a byte boundary with the stream still open, so that the next piece's output can follow
// it directly. Built for speed on sheet XML: one look-up per position for an earlier
// occurrence of the next four bytes, then codes fitted to each block.
//
// Kept although zlib and libdeflate compress too, because it pays: on the 9.6 MB sheet XML
// of the 300-workbook screen's output (bench_micro, BM_DeflateSheetXml*) it runs at about
// 730 MB/s into 1.50 MB, against 465 MB/s into 1.62 MB for libdeflate level 1 and 220 MB/s
// into 1.70 MB for zlib level 1, and saving is the one step of a run that cannot be spread
// over processors. The build option PELGRO_ZLIB_DEFLATE puts zlib's level 1 in its place.
std::string fastDeflate(std::string_view data, bool last);

} // namespace pelgro::xlsx
