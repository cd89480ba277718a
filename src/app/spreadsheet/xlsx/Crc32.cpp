#include "Crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PELGRO_CRC_FOLDING 1
#include <immintrin.h>
#endif

namespace pelgro::xlsx {

namespace {

#ifdef PELGRO_CRC_FOLDING

// Folding by carry-less multiplication for the reflected polynomial 0xEDB88320, after Intel's
// "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ". The constants are
// x^k mod P for the fold distances (512 ± 64 bits, 128 ± 64 bits, 64 bits), then the
// Barrett reduction's P and floor(x^64 / P), all bit-reflected.
constexpr long long kFold512Low = 0x154442bd4;
constexpr long long kFold512High = 0x1c6e41596;
constexpr long long kFold128Low = 0x1751997d0;
constexpr long long kFold128High = 0x0ccaa009e;
constexpr long long kFold64 = 0x163cd6124;
constexpr long long kPolynomial = 0x1db710641;
constexpr long long kBarrettQuotient = 0x1f7011641;

__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i x, __m128i constants, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, constants, 0x00),
                                       _mm_clmulepi64_si128(x, constants, 0x11)),
                         next);
}

// The CRC register (not inverted) after size bytes, size a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t
foldedCrc(std::uint32_t state, const unsigned char* data, std::size_t size)
{
    const auto load = [](const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = load(data + 16);
    __m128i x3 = load(data + 32);
    __m128i x4 = load(data + 48);
    data += 64;
    size -= 64;
    const __m128i by512 = _mm_set_epi64x(kFold512High, kFold512Low);
    for (; size >= 64; data += 64, size -= 64) {
        x1 = fold(x1, by512, load(data));
        x2 = fold(x2, by512, load(data + 16));
        x3 = fold(x3, by512, load(data + 32));
        x4 = fold(x4, by512, load(data + 48));
    }
    const __m128i by128 = _mm_set_epi64x(kFold128High, kFold128Low);
    x1 = fold(x1, by128, x2);
    x1 = fold(x1, by128, x3);
    x1 = fold(x1, by128, x4);
    for (; size >= 16; data += 16, size -= 16)
        x1 = fold(x1, by128, load(data));

    // 128 bits to 64, appending the 32 zero bits the CRC is defined with.
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(by128, x1, 0x01), _mm_srli_si128(x1, 8));
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    const __m128i by64 = _mm_set_epi64x(0, kFold64);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), by64, 0x00),
                       _mm_srli_si128(x1, 4));
    // Barrett reduction, 64 bits to 32.
    const __m128i barrett = _mm_set_epi64x(kBarrettQuotient, kPolynomial);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool canFold()
{
    static const bool supported =
        __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}

#endif

} // namespace

std::uint32_t crc32Of(std::uint32_t crc, const unsigned char* data, std::size_t size)
{
#ifdef PELGRO_CRC_FOLDING
    if (size >= 64 && canFold()) {
        const std::size_t folded = size & ~std::size_t{15};
        crc = ~foldedCrc(~crc, data, folded);
        data += folded;
        size -= folded;
    }
#endif
    return static_cast<std::uint32_t>(crc32_z(crc, data, size));
}

} // namespace pelgro::xlsx
