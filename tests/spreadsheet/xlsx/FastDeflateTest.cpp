// The compressor behind the .xlsx writer, checked against zlib's inflate: whatever the
// input, each piece must decode to what went in, and pieces compressed on their own must
// join into one stream that ends exactly where the last piece does.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include <gtest/gtest.h>

#include "spreadsheet/xlsx/DeflateBlockWriter.h"
#include "spreadsheet/xlsx/DeflateHuffman.h"
#include "spreadsheet/xlsx/RawDeflate.h"

namespace pelgro::xlsx {
namespace {

struct Inflated {
    std::string bytes;
    int code = Z_OK;          // Z_STREAM_END once the stream closed
    std::size_t consumed = 0; // compressed bytes read up to then
};

Inflated inflateRaw(const std::string& compressed)
{
    Inflated result;
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    char buffer[1 << 16];
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result.code = inflate(&stream, Z_NO_FLUSH);
        result.bytes.append(buffer, sizeof buffer - stream.avail_out);
    } while (result.code == Z_OK && (stream.avail_in != 0 || stream.avail_out == 0));
    // No progress with all input read: the stream is valid so far but still open.
    if (result.code == Z_BUF_ERROR && stream.avail_in == 0)
        result.code = Z_OK;
    result.consumed = compressed.size() - stream.avail_in;
    inflateEnd(&stream);
    return result;
}

std::uint32_t crcOf(const std::string& data)
{
    return static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

std::string randomBytes(std::mt19937& random, std::size_t size)
{
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(random() & 0xFF);
    return s;
}

// Rows shaped like the writer's sheet XML.
std::string sheetRows(int rows)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sheetData>";
    for (int r = 2; r < rows + 2; ++r) {
        const std::string n = std::to_string(r);
        const int i = r - 2;
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + std::to_string(101 + i / 96) +
               "</v></c><c r=\"B" + n + "\" t=\"inlineStr\"><is><t>" +
               static_cast<char>('A' + i / 12 % 8) + std::to_string(10 + i % 12) +
               "</t></is></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>CMP-" +
               std::to_string(100000 + i) + "</t></is></c><c r=\"D" + n + "\"><v>0." +
               std::to_string((i * 37 + 404) % 2000) + "</v></c></row>";
    }
    return xml + "</sheetData>";
}

// Compresses data in pieces ending at the given cuts (the last piece closes the stream),
// checks each piece's CRC and size, and returns the joined stream and the combined CRC.
std::string deflatePieces(const std::string& data, const std::vector<std::size_t>& cuts,
                          std::uint32_t& crc)
{
    std::string stream;
    crc = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const bool last = i == cuts.size();
        const std::size_t to = last ? data.size() : cuts[i];
        const std::string piece = data.substr(from, to - from);
        const DeflatedBlock block = deflateBlock(piece, last);
        EXPECT_EQ(block.size, piece.size());
        EXPECT_EQ(block.crc, crcOf(piece));
        crc = combineCrc(crc, block.crc, block.size);
        stream += block.bytes;
        from = to;
    }
    return stream;
}

void expectRoundTrip(const std::string& data, const std::vector<std::size_t>& cuts)
{
    std::uint32_t crc = 0;
    const std::string stream = deflatePieces(data, cuts, crc);
    const Inflated back = inflateRaw(stream);
    ASSERT_EQ(back.code, Z_STREAM_END);
    EXPECT_EQ(back.consumed, stream.size()) << "the stream must end with its last piece";
    ASSERT_EQ(back.bytes.size(), data.size());
    EXPECT_TRUE(back.bytes == data);
    EXPECT_EQ(crc, crcOf(data));
}

struct Case {
    const char* name;
    std::function<std::string()> make;
};

std::vector<Case> cases()
{
    const std::size_t symbols = DeflateBlockWriter::kBlockSymbols;
    auto random = [](std::size_t size) {
        return [size] {
            std::mt19937 generator(static_cast<unsigned>(size));
            return randomBytes(generator, size);
        };
    };
    // A random stretch, then the same again from `distance` back: the window reaches
    // exactly 32768 back, and no further.
    auto repeatAt = [](std::size_t distance) {
        return [distance] {
            std::mt19937 generator(7);
            const std::string first = randomBytes(generator, distance);
            return first + first.substr(0, 5000) + "tail";
        };
    };
    return {
        {"empty", [] { return std::string(); }},
        {"one byte", [] { return std::string("x"); }},
        {"below the shortest match", [] { return std::string("abcabca"); }},
        {"run over one match", [] { return std::string(300, 'a'); }},
        {"run over the window", [] { return std::string(100000, '\0'); }},
        {"short period",
         [] {
             std::string s;
             while (s.size() < 70000)
                 s += "0.125;";
             return s;
         }},
        {"incompressible", random(200000)},
        {"stored block limit - 1", random(65534)},
        {"stored block limit", random(65535)},
        {"stored block limit + 1", random(65536)},
        {"symbol buffer - 1", random(symbols - 1)},
        {"symbol buffer", random(symbols)},
        {"symbol buffer + 1", random(symbols + 1)},
        {"distance 32767", repeatAt(32767)},
        {"distance 32768", repeatAt(32768)},
        {"distance 32769", repeatAt(32769)},
        {"sheet XML", [] { return sheetRows(6000); }},
    };
}

TEST(FastDeflate, EveryCaseInflatesToItsInputAsOnePiece)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        expectRoundTrip(c.make(), {});
    }
}

TEST(FastDeflate, PiecesJoinIntoOneStream)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string data = c.make();
        const std::size_t n = data.size();
        // An empty first piece, then two cuts inside the data (equal when it is short).
        expectRoundTrip(data, {0, n / 3, n / 3 + (n - n / 3) / 2});

        // A piece that does not close the stream leaves inflate waiting for more.
        const Inflated open = inflateRaw(deflateBlock(data, false).bytes);
        EXPECT_EQ(open.code, Z_OK);
        EXPECT_TRUE(open.bytes == data);
    }
}

// Random inputs of random and repetitive stretches: literal runs, runs of one byte, short
// periods, and copies from anywhere up to beyond the window, cut into one to four pieces.
TEST(FastDeflate, RandomMixturesRoundTrip)
{
    std::mt19937 random(20240611);
    auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    for (int round = 0; round < 2000; ++round) {
        std::string data;
        const std::size_t target = below(2) == 0 ? below(600) : below(60000);
        while (data.size() < target) {
            switch (below(4)) {
            case 0:
                data += randomBytes(random, below(3000));
                break;
            case 1:
                data.append(below(1000), static_cast<char>(below(256)));
                break;
            case 2: {
                const std::string period = randomBytes(random, 1 + below(12));
                for (std::size_t n = below(4000); n > 0; --n)
                    data += period[n % period.size()];
                break;
            }
            default:
                if (!data.empty()) {
                    const std::size_t from = below(data.size());
                    const std::size_t length = std::min(below(2000), data.size() - from);
                    data += data.substr(from, length);
                }
            }
        }
        std::vector<std::size_t> cuts;
        for (std::size_t n = below(4); n > 0; --n)
            cuts.push_back(below(data.size() + 1));
        std::sort(cuts.begin(), cuts.end());
        SCOPED_TRACE(round);
        expectRoundTrip(data, cuts);
        if (::testing::Test::HasFailure())
            return;
    }
}

// Frequencies of the Fibonacci numbers give Huffman codes as deep as there are symbols;
// the lengths must be cut to the limit and still form a complete code.
TEST(FastDeflate, CodeLengthsStayWithinTheLimitAndComplete)
{
    for (const int limit : {7, 15}) {
        for (const int count : {2, 19, 30, 286}) {
            if (count > 1 << limit)
                continue;
            std::vector<std::uint32_t> frequency(static_cast<std::size_t>(count));
            std::uint32_t a = 1;
            std::uint32_t b = 1;
            for (std::uint32_t& f : frequency) {
                f = a;
                const auto next =
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(a + b, 1u << 30));
                a = b;
                b = next;
            }
            std::vector<std::uint8_t> lengths(frequency.size());
            buildCodeLengths(frequency.data(), count, limit, lengths.data());
            std::uint64_t kraft = 0;
            for (const std::uint8_t length : lengths) {
                ASSERT_GE(length, 1);
                ASSERT_LE(length, limit);
                kraft += std::uint64_t{1} << (limit - length);
            }
            EXPECT_EQ(kraft, std::uint64_t{1} << limit) << count << " symbols, limit " << limit;
        }
    }
}

} // namespace
} // namespace pelgro::xlsx
