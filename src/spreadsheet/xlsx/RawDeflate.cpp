#include "RawDeflate.h"

#include <new>

#include <libdeflate.h>
#include <zlib.h>

#if !PELGRO_ZLIB_DEFLATE
#include "FastDeflate.h"
#endif

namespace pelgro::xlsx {

namespace {

#if PELGRO_ZLIB_DEFLATE
// zlib's level 1, each block but the last ending on a byte boundary as ours do.
std::string zlibDeflate(std::string_view data, bool last)
{
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}
#endif

} // namespace

// Our own compressor (see FastDeflate.h for why) unless the build asks for zlib's. The CRC is
// libdeflate's, which folds sixteen bytes at a time where the processor multiplies without
// carries: about 10 GB/s, four times zlib's.
DeflatedBlock deflateBlock(std::string_view data, bool last)
{
    DeflatedBlock block;
    block.size = data.size();
#if PELGRO_ZLIB_DEFLATE
    block.bytes = zlibDeflate(data, last);
#else
    block.bytes = fastDeflate(data, last);
#endif
    block.crc = libdeflate_crc32(0, data.data(), data.size());
    return block;
}

std::uint32_t combineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize)
{
    return static_cast<std::uint32_t>(
        crc32_combine64(first, second, static_cast<z_off64_t>(secondSize)));
}

} // namespace pelgro::xlsx
