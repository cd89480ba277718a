#include "RawDeflate.h"

#include <zlib.h>

#include "Crc32.h"
#include "FastDeflate.h"

namespace pelgro::xlsx {

// Our own compressor rather than zlib's level 1: it is several times faster on sheet XML for
// output not much larger, and saving is the one step of a run that cannot be spread over
// processors.
DeflatedBlock deflateBlock(std::string_view data, bool last)
{
    DeflatedBlock block;
    block.size = data.size();
    block.bytes = fastDeflate(data, last);
    block.crc = crc32Of(0, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return block;
}

std::uint32_t combineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize)
{
    return static_cast<std::uint32_t>(
        crc32_combine64(first, second, static_cast<z_off64_t>(secondSize)));
}

} // namespace pelgro::xlsx
