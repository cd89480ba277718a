#include "FastDeflate.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "DeflateBlockWriter.h"

namespace pelgro::xlsx {

namespace {

// Only matches of eight bytes or more: fewer, longer matches are both faster to find and,
// on sheet XML, smaller than taking every four-byte one, since the most recent occurrence of
// four bytes there is mostly a short match in the same row.
constexpr unsigned kMinMatch = 8;
constexpr unsigned kMaxMatch = 258;
constexpr std::uint32_t kWindow = 32768;
constexpr int kHashBits = 15;
constexpr int kMinHashBits = 6;
// Positions in the hash table are 32-bit offsets from the start of a slice; the table
// starts afresh with each slice.
constexpr std::size_t kSlice = std::size_t{1} << 30;

std::uint64_t load64(const unsigned char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// shift: 64 less the table's bits.
std::uint32_t hash8(std::uint64_t bytes, int shift)
{
    return static_cast<std::uint32_t>((bytes * 0x9E3779B97F4A7C15ull) >> shift);
}

// How many low bytes of a XOR of two words are zero, 0..8, without the branch on zero that
// a count of trailing zeros needs on processors lacking an instruction for it.
unsigned equalBytes(std::uint64_t diff)
{
    const auto low = static_cast<unsigned>(std::countr_zero(diff | std::uint64_t{1} << 63)) / 8;
    return low + (diff == 0);
}

// How many bytes from a and b agree, up to limit.
unsigned matchLength(const unsigned char* a, const unsigned char* b, unsigned limit)
{
    unsigned n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (n + 8 <= limit) {
            const std::uint64_t diff = load64(a + n) ^ load64(b + n);
            if (diff != 0)
                return n + equalBytes(diff);
            n += 8;
        }
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// The same where at least limit + 24 bytes can be read from a. Most matches in sheet XML
// end within 24 bytes, at no particular point, so the first three words are compared without
// a branch on each: a branch there is mispredicted for a good part of all matches.
unsigned matchLengthAwayFromEnd(const unsigned char* a, const unsigned char* b, unsigned limit)
{
    if constexpr (std::endian::native == std::endian::little) {
        const unsigned n0 = equalBytes(load64(a) ^ load64(b));
        const unsigned n1 = equalBytes(load64(a + 8) ^ load64(b + 8));
        const unsigned n2 = equalBytes(load64(a + 16) ^ load64(b + 16));
        const unsigned n = n0 + (n0 == 8 ? n1 + (n1 == 8 ? n2 : 0) : 0);
        if (n < 24)
            return std::min(n, limit);
        if (limit <= 24)
            return limit;
        return 24 + matchLength(a + 24, b + 24, limit - 24);
    } else {
        return matchLength(a, b, limit);
    }
}

void compressSlice(const unsigned char* begin, const unsigned char* end, std::uint32_t* table,
                   int shift, DeflateBlockWriter& writer)
{
    const unsigned char* ip = begin;
    const unsigned char* pending = begin; // start of the literals not yet handed on
    // Eight bytes are read at every position tried.
    const unsigned char* const lastTry =
        end - std::min<std::size_t>(static_cast<std::size_t>(end - begin), kMinMatch);
    unsigned misses = 0;
    // From here on a match might run to the end of the input.
    const unsigned char* const nearEnd =
        end - std::min<std::size_t>(static_cast<std::size_t>(end - begin), kMaxMatch + 24);
    while (ip < lastTry) {
        const std::uint64_t bytes = load64(ip);
        std::uint32_t& slot = table[hash8(bytes, shift)];
        const unsigned char* candidate = begin + slot;
        slot = static_cast<std::uint32_t>(ip - begin);
        const auto distance = static_cast<std::uint32_t>(ip - candidate);
        if (distance - 1 >= kWindow || load64(candidate) != bytes) {
            // Data that will not match gets tried less and less often.
            ip += 1 + (misses++ >> 5);
            continue;
        }
        misses = 0;
        unsigned length;
        if (ip < nearEnd) {
            length = kMinMatch + matchLengthAwayFromEnd(ip + kMinMatch, candidate + kMinMatch,
                                                        kMaxMatch - kMinMatch);
        } else {
            const auto room = static_cast<unsigned>(
                std::min<std::size_t>(static_cast<std::size_t>(end - ip), kMaxMatch));
            length =
                kMinMatch + matchLength(ip + kMinMatch, candidate + kMinMatch, room - kMinMatch);
        }
        while (ip > pending && candidate > begin && length < kMaxMatch && ip[-1] == candidate[-1]) {
            --ip;
            --candidate;
            ++length;
        }
        writer.literals(pending, static_cast<std::size_t>(ip - pending));
        writer.match(length, distance);
        ip += length;
        pending = ip;
        // One position near the end of the match, so that what follows can find it again.
        if (ip < lastTry)
            table[hash8(load64(ip - 2), shift)] = static_cast<std::uint32_t>(ip - 2 - begin);
    }
    writer.literals(pending, static_cast<std::size_t>(end - pending));
}

} // namespace

std::string fastDeflate(std::string_view data, bool last)
{
    std::string out;
    const auto* input = reinterpret_cast<const unsigned char*>(data.data());
    // Sheet XML shrinks five to seven times.
    DeflateBlockWriter writer(out, input, data.size(), data.size() / 4);
    // A table no larger than about twice the input: it is cleared for every call, and a sheet
    // may be saved as thousands of tiny pieces.
    const int bits =
        std::clamp(static_cast<int>(std::bit_width(data.size())) + 1, kMinHashBits, kHashBits);
    const std::size_t entries = std::size_t{1} << bits;
    const auto table = std::make_unique<std::uint32_t[]>(entries);
    for (std::size_t done = 0; done < data.size(); done += kSlice) {
        if (done != 0)
            std::fill(table.get(), table.get() + entries, 0);
        const std::size_t size = std::min(data.size() - done, kSlice);
        compressSlice(input + done, input + done + size, table.get(), 64 - bits, writer);
    }
    writer.finish(last);
    return out;
}

} // namespace pelgro::xlsx
