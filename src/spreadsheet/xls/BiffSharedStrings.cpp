#include "BiffSharedStrings.h"

#include <algorithm>
#include <cstring>

#include <QChar>
#include <QtEndian>

#include "BiffRecordIds.h"
#include "BiffWriter.h"

namespace pelgro::biff {

namespace {

// Where one EXTSST bucket's first string starts.
struct Bucket {
    std::uint32_t streamOffset;
    std::uint16_t recordOffset;
};

constexpr std::size_t kMaxBuckets = 128;
constexpr std::size_t kFirstSlots = 256;
constexpr std::size_t kFirstEncodedBytes = 4096;
constexpr std::size_t kStringHeader = 3; // 16-bit count and option byte

template <typename T> std::uint64_t load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void addBucket(std::vector<Bucket>& buckets, const BiffWriter& out, std::size_t streamOffset)
{
    buckets.push_back({static_cast<std::uint32_t>(streamOffset),
                       static_cast<std::uint16_t>(streamOffset - out.recordStart())});
}

bool isHighSurrogateAt(const char* chars, std::size_t unit)
{
    return QChar::isHighSurrogate(qFromLittleEndian<quint16>(chars + 2 * unit));
}

// How many of the count characters from done on go into room bytes. A record never ends
// between the two halves of a surrogate pair: each record's text is decoded on its own.
std::size_t charactersThatFit(const char* chars, std::size_t width, std::size_t done,
                              std::size_t count, std::size_t room)
{
    std::size_t n = std::min(room / width, count - done);
    if (width == 2 && n > 0 && done + n < count && isHighSurrogateAt(chars, done + n - 1))
        --n;
    return n;
}

// Writes one encoded string that does not fit the open record whole. Its count and option
// byte, and its first character, are never parted; the characters go on in CONTINUE
// records, each of which repeats the option byte.
void writeSplit(BiffWriter& out, const char* string, bool startsBucket,
                std::vector<Bucket>& buckets)
{
    const std::size_t length = qFromLittleEndian<quint16>(string);
    const char option = string[2];
    const std::size_t width = option != 0 ? 2 : 1;
    const char* chars = string + kStringHeader;
    const std::size_t firstCharacter =
        length == 0 ? 0 : width * (width == 2 && length > 1 && isHighSurrogateAt(chars, 0) ? 2 : 1);
    if (out.room() < kStringHeader + firstCharacter) {
        out.end();
        out.begin(RecordId::Continue);
    }
    if (startsBucket)
        addBucket(buckets, out, out.size());
    out.bytes(string, kStringHeader);
    std::size_t done = 0;
    while (done < length) {
        std::size_t n = charactersThatFit(chars, width, done, length, out.room());
        if (n == 0) {
            out.end();
            out.begin(RecordId::Continue);
            out.u8(static_cast<std::uint8_t>(option));
            n = charactersThatFit(chars, width, done, length, out.room());
        }
        out.bytes(chars + done * width, n * width);
        done += n;
    }
}

} // namespace

// A multiply-xorshift hash over the UTF-16 bytes, eight at a time, with a final mix so that
// texts differing only in their last characters (numbered IDs) spread over the low bits.
// The last word overlaps the one before rather than being assembled byte by byte.
std::uint32_t BiffSharedStrings::hashOf(QStringView text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.utf16());
    const std::size_t n = static_cast<std::size_t>(text.size()) * 2;
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    const auto mix = [&h](std::uint64_t w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    };
    if (n >= 8) {
        const unsigned char* last = p + n - 8;
        for (; p < last; p += 8)
            mix(load<std::uint64_t>(p));
        mix(load<std::uint64_t>(last));
    } else if (n >= 4) {
        mix(load<std::uint32_t>(p) | load<std::uint32_t>(p + n - 4) << 32);
    } else if (n == 2) {
        mix(load<std::uint16_t>(p));
    }
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h);
}

template <typename Equals>
std::optional<std::uint32_t> BiffSharedStrings::find(std::uint32_t hash, const Equals& equals)
{
    ++references_;
    // Kept at most half full, so probes stay short and a free slot is always found.
    if (2 * (offsets_.size() + 1) > slots_.size())
        rehash(std::max(kFirstSlots, 2 * slots_.size()));
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask) {
        const std::uint32_t index = slots_[i] - 1;
        if (hashes_[index] == hash && equals(index))
            return index;
    }
    freeSlot_ = i;
    return std::nullopt;
}

std::uint32_t BiffSharedStrings::fileNew(std::uint32_t hash)
{
    const auto index = static_cast<std::uint32_t>(offsets_.size());
    slots_[freeSlot_] = index + 1;
    hashes_.push_back(hash);
    return index;
}

std::uint32_t BiffSharedStrings::add(QStringView text, std::uint32_t hash)
{
    if (const auto found = find(hash, [&](std::uint32_t i) { return storedEquals(i, text); }))
        return *found;
    const std::uint32_t index = fileNew(hash);
    encode(text);
    return index;
}

// Latin-1 when every character fits a byte, as in most texts: the characters are copied as
// bytes (a loop without exits, which the compiler vectorises) and written again as UTF-16
// when one did not fit.
std::size_t BiffSharedStrings::encodeAt(char* p, QStringView text)
{
    const auto length = static_cast<std::size_t>(text.size());
    BiffWriter::put16(p, static_cast<std::uint16_t>(length));
    char* chars = p + kStringHeader;
    const char16_t* in = text.utf16();
    char16_t highBits = 0;
    for (std::size_t k = 0; k < length; ++k) {
        highBits |= in[k];
        chars[k] = static_cast<char>(in[k]);
    }
    const bool high = highBits > 0xFF;
    p[2] = high ? 1 : 0;
    if (high)
        BiffWriter::putChars(chars, text, true);
    return kStringHeader + (high ? 2 : 1) * length;
}

char* BiffSharedStrings::roomFor(std::size_t bytes)
{
    if (encoded_.size() - encodedSize_ < bytes)
        encoded_.resize(std::max({kFirstEncodedBytes, 2 * encoded_.size(), encodedSize_ + bytes}));
    offsets_.push_back(encodedSize_);
    return encoded_.data() + encodedSize_;
}

void BiffSharedStrings::encode(QStringView text)
{
    encodedSize_ += encodeAt(roomFor(mostBytes(text)), text);
}

std::uint32_t BiffSharedStrings::addEncoded(std::string_view encoded, std::uint32_t hash)
{
    const auto equals = [&](std::uint32_t i) {
        return endOf(i) - offsets_[i] == encoded.size() &&
               std::memcmp(encoded_.data() + offsets_[i], encoded.data(), encoded.size()) == 0;
    };
    if (const auto found = find(hash, equals))
        return *found;
    const std::uint32_t index = fileNew(hash);
    std::memcpy(roomFor(encoded.size()), encoded.data(), encoded.size());
    encodedSize_ += encoded.size();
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
        if (static_cast<unsigned char>(chars[k]) != want[k])
            return false;
    }
    return true;
}

void BiffSharedStrings::rehash(std::size_t slotCount)
{
    slots_.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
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
    const std::size_t perBucket = std::max<std::size_t>(8, (total + kMaxBuckets - 1) / kMaxBuckets);
    std::vector<Bucket> buckets;
    buckets.reserve(total / perBucket + 1);

    out.begin(RecordId::Sst);
    out.u32(references_);
    out.u32(static_cast<std::uint32_t>(total));
    for (std::size_t i = 0; i < total;) {
        // The strings that fit the record whole go in one copy.
        const std::size_t from = offsets_[i];
        const std::size_t room = out.room();
        std::size_t next = i;
        for (; next < total && endOf(next) - from <= room; ++next) {
            if (next % perBucket == 0)
                addBucket(buckets, out, out.size() + offsets_[next] - from);
        }
        if (next > i) {
            out.bytes(encoded_.data() + from, endOf(next - 1) - from);
            i = next;
        } else {
            writeSplit(out, encoded_.data() + from, i % perBucket == 0, buckets);
            ++i;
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
