#include "DeflateBlockWriter.h"

#include <cstring>

#include "DeflateHuffman.h"

namespace pelgro::xlsx {

namespace {

constexpr int kLiteralSymbols = 286; // 0..255, end of block, 29 lengths
constexpr int kDistanceSymbols = 30;
constexpr int kEndOfBlock = 256;
constexpr int kMaxCodeLength = 15;
constexpr int kMaxCodeLengthLength = 7;
constexpr std::size_t kMaxStored = 65535;
// Blocks of fewer input bytes are not given codes of their own.
constexpr std::size_t kSmallBlock = 512;

// The order in which the lengths of the code-length code are sent.
constexpr int kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

unsigned lengthExtraBits(int symbol)
{
    return symbol < 265 || symbol == 285 ? 0 : static_cast<unsigned>(symbol - 261) / 4;
}

unsigned distanceExtraBits(unsigned code)
{
    return code < 4 ? 0 : code / 2 - 1;
}

struct Codes {
    std::uint8_t literalLengths[kLiteralSymbols];
    std::uint16_t literalCodes[kLiteralSymbols];
    std::uint8_t distanceLengths[kDistanceSymbols];
    std::uint16_t distanceCodes[kDistanceSymbols];

    void build()
    {
        buildCanonicalCodes(literalLengths, kLiteralSymbols, literalCodes);
        buildCanonicalCodes(distanceLengths, kDistanceSymbols, distanceCodes);
    }
};

Codes fixedCodes()
{
    // The fixed codes count 288 literal symbols and 32 distances, two of each never sent;
    // the canonical codes depend on all of them.
    std::uint8_t literalLengths[288];
    std::uint16_t literalCodes[288];
    for (int s = 0; s < 288; ++s)
        literalLengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    buildCanonicalCodes(literalLengths, 288, literalCodes);
    Codes codes;
    std::copy_n(literalLengths, kLiteralSymbols, codes.literalLengths);
    std::copy_n(literalCodes, kLiteralSymbols, codes.literalCodes);
    std::fill(std::begin(codes.distanceLengths), std::end(codes.distanceLengths), 5);
    buildCanonicalCodes(codes.distanceLengths, kDistanceSymbols, codes.distanceCodes);
    return codes;
}

const Codes& fixed()
{
    static const Codes codes = fixedCodes();
    return codes;
}

// The code lengths of both codes in a row, run-length coded: 16 repeats the previous length
// 3..6 times, 17 and 18 give runs of 3..10 and 11..138 zeros.
struct CodeLengthCoding {
    std::uint8_t symbols[kLiteralSymbols + kDistanceSymbols];
    std::uint8_t extra[kLiteralSymbols + kDistanceSymbols];
    int count = 0;
    std::uint32_t frequency[19] = {};

    void add(int symbol, int extraValue)
    {
        symbols[count] = static_cast<std::uint8_t>(symbol);
        extra[count] = static_cast<std::uint8_t>(extraValue);
        ++count;
        ++frequency[symbol];
    }

    void code(const std::uint8_t* lengths, int total)
    {
        int i = 0;
        while (i < total) {
            const int value = lengths[i];
            int run = 1;
            while (i + run < total && lengths[i + run] == value)
                ++run;
            i += run;
            if (value == 0) {
                while (run >= 11) {
                    const int n = std::min(run, 138);
                    add(18, n - 11);
                    run -= n;
                }
                if (run >= 3) {
                    add(17, run - 3);
                    run = 0;
                }
            } else {
                add(value, 0);
                --run;
                while (run >= 3) {
                    const int n = std::min(run, 6);
                    add(16, n - 3);
                    run -= n;
                }
            }
            for (; run > 0; --run)
                add(value, 0);
        }
    }
};

} // namespace

DeflateBlockWriter::DeflateBlockWriter(std::string& out, const unsigned char* input,
                                       std::size_t inputSize, std::size_t expectedSize)
    : out_(out)
    , blockBegin_(input)
    , capacity_(std::clamp<std::size_t>(inputSize, 1, kBlockSymbols))
    , symbols_(new std::uint32_t[capacity_])
{
    outUsed_ = out_.size();
    reserve(8 * expectedSize);
}

void DeflateBlockWriter::reserve(std::size_t bits)
{
    // drain() stores eight bytes at a time, whatever number of them count.
    const std::size_t needed = outUsed_ + bits / 8 + 32;
    if (out_.size() < needed)
        out_.resize(std::max(needed, out_.size() + out_.size() / 2));
}

void DeflateBlockWriter::alignToByte()
{
    bitCount_ = (bitCount_ + 7) & ~7u;
    drain();
}

void DeflateBlockWriter::writeStored(const unsigned char* begin, std::size_t size, bool final)
{
    reserve(8 * (size + 8 * (size / kMaxStored + 1)));
    do {
        const std::size_t n = std::min(size, kMaxStored);
        put(final && n == size ? 1 : 0, 3); // the type, 00, is the two bits above
        alignToByte();
        unsigned char* at = reinterpret_cast<unsigned char*>(out_.data()) + outUsed_;
        at[0] = static_cast<unsigned char>(n);
        at[1] = static_cast<unsigned char>(n >> 8);
        at[2] = static_cast<unsigned char>(~n);
        at[3] = static_cast<unsigned char>(~n >> 8);
        if (n != 0)
            std::memcpy(at + 4, begin, n);
        outUsed_ += 4 + n;
        begin += n;
        size -= n;
    } while (size != 0);
}

void DeflateBlockWriter::writeSymbols(const std::uint16_t* literalCodes,
                                      const std::uint8_t* literalLengths,
                                      const std::uint16_t* distanceCodes,
                                      const std::uint8_t* distanceLengths)
{
    // A literal's code, or a length's code with its extra bits, as one piece; the same for
    // the distance codes, with one of no bits at all for the literals.
    std::uint32_t lengthBits[512];
    std::uint8_t lengthBitCount[512];
    for (unsigned n = 0; n < 256; ++n) {
        lengthBits[n] = literalCodes[n];
        lengthBitCount[n] = literalLengths[n];
        const int symbol = deflatecodes::kLengthSymbol[n];
        const unsigned extra = lengthExtraBits(symbol);
        lengthBits[256 + n] = literalCodes[symbol] | (n & ((1u << extra) - 1))
                                                         << literalLengths[symbol];
        lengthBitCount[256 + n] = static_cast<std::uint8_t>(literalLengths[symbol] + extra);
    }
    std::uint16_t distanceBits[32] = {};
    std::uint8_t distanceShift[32] = {};
    std::uint8_t distanceBitCount[32] = {};
    for (unsigned c = 0; c < kDistanceSymbols; ++c) {
        distanceBits[c] = distanceCodes[c];
        distanceShift[c] = distanceLengths[c];
        distanceBitCount[c] = static_cast<std::uint8_t>(distanceLengths[c] + distanceExtraBits(c));
    }
    // The bit writer in locals: a store through the output pointer may alias the members, and
    // they would be reloaded for every symbol.
    std::uint64_t buffer = bitBuffer_;
    unsigned count = bitCount_;
    unsigned char* at = reinterpret_cast<unsigned char*>(out_.data()) + outUsed_;
    const std::uint32_t* const symbols = symbols_.get();
    for (std::size_t i = 0; i < used_; ++i) {
        const std::uint32_t symbol = symbols[i];
        const std::uint32_t low = symbol & 511;
        const std::uint32_t code = (symbol >> 9) & 31;
        buffer |= std::uint64_t{lengthBits[low]} << count;
        count += lengthBitCount[low];
        buffer |= (distanceBits[code] | std::uint64_t{symbol >> 14} << distanceShift[code])
                  << count;
        count += distanceBitCount[code];
        // At most 7 + 15 + 5 + 15 + 13 bits are held here.
        storeLittleEndian(at, buffer);
        const unsigned bytes = count >> 3;
        at += bytes;
        buffer >>= 8 * bytes;
        count &= 7;
    }
    bitBuffer_ = buffer;
    bitCount_ = count;
    outUsed_ = static_cast<std::size_t>(at - reinterpret_cast<unsigned char*>(out_.data()));
    put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
    drain();
}

void DeflateBlockWriter::writeBlock(bool final)
{
    literalFrequency_[kEndOfBlock] = 1;
    if (covered_ < kSmallBlock) {
        writeSmallBlock(final);
        return;
    }
    Codes dynamic;
    buildCodeLengths(literalFrequency_, kLiteralSymbols, kMaxCodeLength, dynamic.literalLengths);
    buildCodeLengths(distanceFrequency_, kDistanceSymbols, kMaxCodeLength, dynamic.distanceLengths);
    int literalCount = kLiteralSymbols;
    while (literalCount > 257 && dynamic.literalLengths[literalCount - 1] == 0)
        --literalCount;
    int distanceCount = kDistanceSymbols;
    while (distanceCount > 1 && dynamic.distanceLengths[distanceCount - 1] == 0)
        --distanceCount;

    std::uint8_t allLengths[kLiteralSymbols + kDistanceSymbols];
    std::memcpy(allLengths, dynamic.literalLengths, static_cast<std::size_t>(literalCount));
    std::memcpy(allLengths + literalCount, dynamic.distanceLengths,
                static_cast<std::size_t>(distanceCount));
    CodeLengthCoding lengthCoding;
    lengthCoding.code(allLengths, literalCount + distanceCount);
    std::uint8_t codeLengthLengths[19];
    std::uint16_t codeLengthCodes[19];
    buildCodeLengths(lengthCoding.frequency, 19, kMaxCodeLengthLength, codeLengthLengths);
    buildCanonicalCodes(codeLengthLengths, 19, codeLengthCodes);
    int codeLengthCount = 19;
    while (codeLengthCount > 4 && codeLengthLengths[kCodeLengthOrder[codeLengthCount - 1]] == 0)
        --codeLengthCount;

    std::uint64_t extraBits = 0;
    std::uint64_t dynamicBits = 3 + 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(codeLengthCount);
    std::uint64_t fixedBits = 3;
    for (int s = 0; s < 19; ++s)
        dynamicBits += std::uint64_t{lengthCoding.frequency[s]} * codeLengthLengths[s];
    dynamicBits += 2 * lengthCoding.frequency[16] + 3 * lengthCoding.frequency[17] +
                   7 * lengthCoding.frequency[18];
    for (int s = 0; s < kLiteralSymbols; ++s) {
        const std::uint64_t f = literalFrequency_[s];
        dynamicBits += f * dynamic.literalLengths[s];
        fixedBits += f * fixed().literalLengths[s];
        extraBits += f * lengthExtraBits(s);
    }
    for (unsigned c = 0; c < kDistanceSymbols; ++c) {
        const std::uint64_t f = distanceFrequency_[c];
        dynamicBits += f * dynamic.distanceLengths[c];
        fixedBits += f * 5;
        extraBits += f * distanceExtraBits(c);
    }
    dynamicBits += extraBits;
    fixedBits += extraBits;
    const std::uint64_t storedBits =
        8 * (static_cast<std::uint64_t>(covered_) + 5 * (covered_ / kMaxStored + 1));

    if (storedBits <= dynamicBits && storedBits <= fixedBits) {
        writeStored(blockBegin_, covered_, final);
    } else {
        const bool useFixed = fixedBits <= dynamicBits;
        reserve(useFixed ? fixedBits : dynamicBits);
        const Codes* codes = &fixed();
        if (useFixed) {
            put(final ? 1 : 0, 1);
            put(1, 2);
        } else {
            dynamic.build();
            codes = &dynamic;
            put(final ? 1 : 0, 1);
            put(2, 2);
            put(static_cast<unsigned>(literalCount - 257), 5);
            put(static_cast<unsigned>(distanceCount - 1), 5);
            put(static_cast<unsigned>(codeLengthCount - 4), 4);
            drain();
            for (int i = 0; i < codeLengthCount; ++i) {
                put(codeLengthLengths[kCodeLengthOrder[i]], 3);
                drain();
            }
            for (int i = 0; i < lengthCoding.count; ++i) {
                const int s = lengthCoding.symbols[i];
                put(codeLengthCodes[s], codeLengthLengths[s]);
                if (s >= 16)
                    put(lengthCoding.extra[i], s == 16 ? 2 : s == 17 ? 3 : 7);
                drain();
            }
        }
        writeSymbols(codes->literalCodes, codes->literalLengths, codes->distanceCodes,
                     codes->distanceLengths);
    }

    startNextBlock();
}

// Codes fitted to a few hundred bytes would cost more to describe than they save, and
// building them costs more than the block: fixed codes or stored, whichever is smaller.
void DeflateBlockWriter::writeSmallBlock(bool final)
{
    std::uint64_t fixedBits = 3;
    for (int s = 0; s < kLiteralSymbols; ++s)
        fixedBits +=
            std::uint64_t{literalFrequency_[s]} * (fixed().literalLengths[s] + lengthExtraBits(s));
    for (unsigned c = 0; c < kDistanceSymbols; ++c)
        fixedBits += std::uint64_t{distanceFrequency_[c]} * (5 + distanceExtraBits(c));
    const std::uint64_t storedBits = 8 * (static_cast<std::uint64_t>(covered_) + 5);
    if (storedBits <= fixedBits) {
        writeStored(blockBegin_, covered_, final);
    } else {
        reserve(fixedBits);
        put(final ? 1 : 0, 1);
        put(1, 2);
        writeSymbols(fixed().literalCodes, fixed().literalLengths, fixed().distanceCodes,
                     fixed().distanceLengths);
    }
    startNextBlock();
}

void DeflateBlockWriter::startNextBlock()
{
    blockBegin_ += covered_;
    covered_ = 0;
    used_ = 0;
    std::fill(std::begin(literalFrequency_), std::end(literalFrequency_), 0);
    std::fill(std::begin(distanceFrequency_), std::end(distanceFrequency_), 0);
}

void DeflateBlockWriter::finish(bool last)
{
    if (used_ != 0) {
        writeBlock(last);
    } else if (last) {
        // Nothing at all to compress: a fixed-code block holding only its end.
        reserve(64);
        put(1, 1);
        put(1, 2);
        put(fixed().literalCodes[kEndOfBlock], fixed().literalLengths[kEndOfBlock]);
        drain();
    }
    if (last) {
        reserve(64);
        alignToByte();
    } else {
        // An empty stored block ends on a byte boundary, as zlib's Z_SYNC_FLUSH does.
        writeStored(nullptr, 0, false);
    }
    out_.resize(outUsed_);
}

} // namespace pelgro::xlsx
