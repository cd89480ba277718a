// The zip entries' CRC-32 (the deflated blocks' and their combination), checked against
// zlib's: every length around the steps a folding CRC takes (16 and 64 bytes), unaligned
// starts, and a CRC carried on from a piece before.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include <zlib.h>

#include <gtest/gtest.h>

#include "spreadsheet/xlsx/RawDeflate.h"

namespace pelgro::xlsx {
namespace {

std::uint32_t zlibCrc(std::uint32_t crc, std::string_view data)
{
    return static_cast<std::uint32_t>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

std::string randomBytes(std::size_t size)
{
    std::mt19937 random(7);
    std::string data(size, '\0');
    for (char& byte : data)
        byte = static_cast<char>(random());
    return data;
}

TEST(Crc32, AgreesWithZlibForEveryLengthStartAndCarriedCrc)
{
    const std::string data = randomBytes(70000);
    const std::string_view all(data);
    const std::string_view before = all.substr(0, 5);
    const std::uint32_t beforeCrc = deflateBlock(before, false).crc;
    for (std::size_t start = 0; start < 17; ++start) {
        for (std::size_t size = 0; size <= 300; ++size) {
            const std::string_view piece = all.substr(start, size);
            const std::uint32_t crc = deflateBlock(piece, true).crc;
            ASSERT_EQ(crc, zlibCrc(0, piece)) << "start " << start << ", size " << size;
            ASSERT_EQ(combineCrc(beforeCrc, crc, size), zlibCrc(zlibCrc(0, before), piece))
                << "start " << start << ", size " << size;
        }
    }
    for (const std::size_t size : {4095u, 65536u, 69983u}) {
        const std::string_view piece = all.substr(3, size);
        EXPECT_EQ(deflateBlock(piece, true).crc, zlibCrc(0, piece)) << size;
    }
}

TEST(Crc32, KnownValues)
{
    EXPECT_EQ(deflateBlock("123456789", true).crc, 0xCBF43926u);
    const std::string zeros(4096, '\0');
    EXPECT_EQ(deflateBlock(zeros, true).crc, zlibCrc(0, zeros));
    EXPECT_EQ(deflateBlock(std::string_view(), true).crc, 0u);
}

} // namespace
} // namespace pelgro::xlsx
