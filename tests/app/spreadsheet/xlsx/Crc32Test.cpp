// The zip entries' CRC-32, checked against zlib's: every length around the folding's
// steps (16 and 64 bytes), unaligned starts, and a CRC carried on from a piece before.
#include <cstdint>
#include <random>
#include <vector>

#include <zlib.h>

#include <gtest/gtest.h>

#include "app/spreadsheet/xlsx/Crc32.h"

namespace pelgro::xlsx {
namespace {

std::uint32_t zlibCrc(std::uint32_t crc, const unsigned char* data, std::size_t size)
{
    return static_cast<std::uint32_t>(crc32_z(crc, data, size));
}

TEST(Crc32, AgreesWithZlibForEveryLengthStartAndCarriedCrc)
{
    std::mt19937 random(7);
    std::vector<unsigned char> data(70000);
    for (unsigned char& byte : data)
        byte = static_cast<unsigned char>(random());
    const std::uint32_t carried[] = {0, 0xFFFFFFFFu, 0x12345678u};
    for (std::size_t start = 0; start < 17; ++start) {
        for (std::size_t size = 0; size <= 300; ++size) {
            for (const std::uint32_t crc : carried) {
                ASSERT_EQ(crc32Of(crc, data.data() + start, size),
                          zlibCrc(crc, data.data() + start, size))
                    << "start " << start << ", size " << size << ", crc " << crc;
            }
        }
    }
    for (const std::size_t size : {4095u, 65536u, 69983u})
        EXPECT_EQ(crc32Of(0, data.data() + 3, size), zlibCrc(0, data.data() + 3, size)) << size;
}

TEST(Crc32, KnownValues)
{
    const auto* digits = reinterpret_cast<const unsigned char*>("123456789");
    EXPECT_EQ(crc32Of(0, digits, 9), 0xCBF43926u);
    const std::vector<unsigned char> zeros(4096, 0);
    EXPECT_EQ(crc32Of(0, zeros.data(), zeros.size()), zlibCrc(0, zeros.data(), zeros.size()));
    EXPECT_EQ(crc32Of(0, nullptr, 0), 0u);
}

} // namespace
} // namespace pelgro::xlsx
