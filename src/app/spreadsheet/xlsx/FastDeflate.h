#pragma once

#include <string>
#include <string_view>

namespace pelgro::xlsx {

// Compresses data as a raw deflate stream (no zlib or gzip wrapper), on its own: nothing
// refers back before the start of data. last closes the stream; otherwise the output ends
// on a byte boundary with the stream still open, so that the next piece's output can follow
// it directly. Built for speed on sheet XML: one look-up per position for an earlier
// occurrence of the next four bytes, then codes fitted to each block.
std::string fastDeflate(std::string_view data, bool last);

} // namespace pelgro::xlsx
