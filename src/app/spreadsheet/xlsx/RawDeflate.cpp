#include "RawDeflate.h"

#include <algorithm>
#include <limits>
#include <new>

#include <zlib.h>

#include "../WorkbookFormatError.h"

namespace pelgro::xlsx {

namespace {

// The fastest level: the sheet XML is repetitive enough that it still shrinks about six
// times, and saving is the one step of a run that cannot be spread over processors.
constexpr int kLevel = 1;
// zlib counts in 32-bit units; larger blocks go in slices.
constexpr std::size_t kSlice = std::size_t{1} << 30;

[[noreturn]] void failDeflate(int code)
{
    if (code == Z_MEM_ERROR)
        throw std::bad_alloc();
    throw WorkbookFormatError(
        QStringLiteral("compressing the workbook failed (zlib error %1).").arg(code));
}

} // namespace

DeflatedBlock deflateBlock(std::string_view data, bool last)
{
    DeflatedBlock block;
    block.size = data.size();
    z_stream stream{};
    int code = deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK)
        failDeflate(code);
    uLong crc = crc32(0, nullptr, 0);
    block.bytes.resize(deflateBound(&stream, static_cast<uLong>(std::min(data.size(), kSlice))) +
                       64);
    std::size_t done = 0;
    std::size_t consumed = 0;
    for (;;) {
        const std::size_t slice = std::min(data.size() - consumed, kSlice);
        const bool finalSlice = consumed + slice == data.size();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
        stream.avail_in = static_cast<uInt>(slice);
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.data() + consumed), slice);
        const int flush = !finalSlice ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            if (block.bytes.size() - done < 64)
                block.bytes.resize(block.bytes.size() * 2);
            const std::size_t room =
                std::min(block.bytes.size() - done, std::size_t{std::numeric_limits<uInt>::max()});
            stream.next_out = reinterpret_cast<Bytef*>(block.bytes.data() + done);
            stream.avail_out = static_cast<uInt>(room);
            code = deflate(&stream, flush);
            done += room - stream.avail_out;
            if (code == Z_STREAM_ERROR) {
                deflateEnd(&stream);
                failDeflate(code);
            }
        } while (stream.avail_out == 0 || (flush == Z_FINISH && code != Z_STREAM_END));
        consumed += slice;
        if (finalSlice)
            break;
    }
    deflateEnd(&stream);
    block.bytes.resize(done);
    block.crc = static_cast<std::uint32_t>(crc);
    return block;
}

std::uint32_t combineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize)
{
    return static_cast<std::uint32_t>(
        crc32_combine64(first, second, static_cast<z_off64_t>(secondSize)));
}

} // namespace pelgro::xlsx
