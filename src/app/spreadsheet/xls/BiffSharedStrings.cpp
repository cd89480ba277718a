/*
 * Collects the distinct texts of a workbook and writes them as the SST and EXTSST records. add()
 * stores each new text already encoded as it will stand in the file, back to back in one buffer,
 * and finds repeats through an open-addressed hash table of indexes. write() then copies those
 * encoded strings out in index order, splitting them over CONTINUE records as room() demands.
 */
#include "BiffSharedStrings.h"

#include <algorithm>
#include <cstring>

#include <QtEndian>

#include "BiffRecordIds.h"
#include "BiffWriter.h"

namespace pelgro::biff {

namespace {

// Where one EXTSST bucket's first string starts.
struct Bucket {
    // Counted from the start of the stream, while recordOffset counts from the header of the
    // record, SST or CONTINUE, that holds the string.
    std::uint32_t streamOffset;
    std::uint16_t recordOffset;
};

constexpr std::size_t kMaxBuckets = 128;
// A power of two, and rehash() is only asked for doublings of it, because probing masks with the
// slot count minus one.
constexpr std::size_t kFirstSlots = 256;
constexpr std::size_t kStringHeader = 3; // 16-bit count and option byte

// A multiply-xorshift hash over the UTF-16 bytes, eight at a time, with a final mix so that
// texts differing only in their last characters (numbered IDs) spread over the low bits.
std::uint32_t hashOf(QStringView text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.utf16());
    std::size_t n = static_cast<std::size_t>(text.size()) * 2;
    // The byte count seeds the hash, so a text and the same text with NULs after it differ
    // although the padded tail word may be equal.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    const auto mix = [&h](std::uint64_t w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    };
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        mix(w);
    }
    if (n > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        mix(w);
    }
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h);
}

} // namespace

std::uint32_t BiffSharedStrings::add(QStringView text)
{
    // Counted for repeats too: the SST header gives total uses beside the distinct count.
    ++references_;
    // Kept at most half full, so probes stay short and a free slot is always found.
    if (2 * (offsets_.size() + 1) > slots_.size())
        rehash(std::max(kFirstSlots, 2 * slots_.size()));
    // Hashed and masked only after a possible rehash, which changes the mask and moves the
    // entries. With 256 slots, the call made when 128 texts are stored finds 2 * 129 > 256 and
    // doubles to 512.
    const std::uint32_t hash = hashOf(text);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask) {
        // A slot holds the index plus one, so that zero can mean free.
        const std::uint32_t index = slots_[i] - 1;
        if (hashes_[index] == hash && storedEquals(index, text))
            return index;
    }

    const auto index = static_cast<std::uint32_t>(offsets_.size());
    slots_[i] = index + 1;
    hashes_.push_back(hash);
    const bool high = BiffWriter::needsHighByte(text);
    const auto length = static_cast<std::size_t>(text.size());
    const std::size_t at = encoded_.size();
    offsets_.push_back(at);
    encoded_.resize(at + kStringHeader + length * (high ? 2 : 1));
    char* p = encoded_.data() + at;
    BiffWriter::put16(p, static_cast<std::uint16_t>(length));
    p[2] = high ? 1 : 0;
    BiffWriter::putChars(p + kStringHeader, text, high);
    return index;
}

bool BiffSharedStrings::storedEquals(std::size_t index, QStringView text) const
{
    const char* p = encoded_.data() + offsets_[index];
    const auto length = static_cast<std::size_t>(text.size());
    if (qFromLittleEndian<quint16>(p) != length)
        return false;
    const char16_t* want = text.utf16();
    const char* chars = p + kStringHeader;
    if (p[2] != 0) {
        for (std::size_t k = 0; k < length; ++k) {
            if (qFromLittleEndian<char16_t>(chars + 2 * k) != want[k])
                return false;
        }
        return true;
    }
    for (std::size_t k = 0; k < length; ++k) {
        // The cast keeps bytes from 0x80 up positive: a stored 0xE9 must equal U+00E9. A wanted
        // character above 0xFF can match no byte.
        if (static_cast<unsigned char>(chars[k]) != want[k])
            return false;
    }
    return true;
}

void BiffSharedStrings::rehash(std::size_t slotCount)
{
    slots_.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    // The kept hashes are enough to place every entry again; stored texts are distinct, so none
    // need comparing.
    for (std::size_t s = 0; s < hashes_.size(); ++s) {
        std::size_t i = hashes_[s] & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = static_cast<std::uint32_t>(s + 1);
    }
}

void BiffSharedStrings::write(BiffWriter& out) const
{
    const std::size_t total = offsets_.size();
    if (total == 0)
        return;
    // Eight strings to a bucket until that would take more than 128 buckets: 1000 strings give 125
    // buckets of 8, 1025 give 9 to a bucket and 114 buckets.
    const std::size_t perBucket = std::max<std::size_t>(8, (total + kMaxBuckets - 1) / kMaxBuckets);
    std::vector<Bucket> buckets;
    buckets.reserve(total / perBucket + 1);

    out.begin(RecordId::Sst);
    out.u32(references_);
    out.u32(static_cast<std::uint32_t>(total));
    for (std::size_t i = 0; i < total; ++i) {
        const char* p = encoded_.data() + offsets_[i];
        const std::size_t length = qFromLittleEndian<quint16>(p);
        const char option = p[2];
        const std::size_t width = option != 0 ? 2 : 1;
        // A string's count and option byte, and its first character, never part.
        if (out.room() < kStringHeader + (length == 0 ? 0 : width)) {
            out.end();
            out.begin(RecordId::Continue);
        }
        // Noted after any move to a CONTINUE record, so both offsets point to where the string
        // really starts.
        if (i % perBucket == 0)
            buckets.push_back({static_cast<std::uint32_t>(out.size()),
                               static_cast<std::uint16_t>(out.size() - out.recordStart())});
        out.bytes(p, kStringHeader);
        const char* chars = p + kStringHeader;
        std::size_t done = 0;
        while (done < length) {
            // Whole characters only: with 5 bytes left, a 16-bit string puts 2 characters here and
            // leaves the last byte unused.
            std::size_t fit = out.room() / width;
            if (fit == 0) {
                // The characters go on in a CONTINUE record, which repeats the option byte.
                out.end();
                out.begin(RecordId::Continue);
                out.u8(static_cast<std::uint8_t>(option));
                fit = out.room() / width;
            }
            const std::size_t n = std::min(fit, length - done);
            out.bytes(chars + done * width, n * width);
            done += n;
        }
    }
    out.end();

    out.begin(RecordId::ExtSst);
    out.u16(static_cast<std::uint16_t>(perBucket));
    for (const Bucket& b : buckets) {
        out.u32(b.streamOffset);
        out.u16(b.recordOffset);
        out.u16(0);
    }
    out.end();
}

} // namespace pelgro::biff
