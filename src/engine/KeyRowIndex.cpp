#include "KeyRowIndex.h"

#include <algorithm>
#include <cstring>

#include "support/AppError.h"

namespace pelgro {

namespace {

// Characters per block: big enough for about a thousand keys, small enough to stay on the
// allocator's heap rather than in a mapping of its own.
constexpr std::size_t kBlockChars = 32 * 1024;

} // namespace

void KeyRowIndex::setCompareMode(KeyCompare compare)
{
    if (recordCount_ != 0)
        throw AppError::standard(ErrorNumber::InvalidCall);
    compare_ = compare;
}

std::size_t KeyRowIndex::findBucket(QStringView folded, std::size_t hash) const
{
    const std::size_t mask = buckets_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Bucket& bucket = buckets_[i];
        if (bucket.record < 0)
            return i;
        if (bucket.tag == tag) {
            const Record& held = record(static_cast<std::size_t>(bucket.record));
            // An empty key's view may hold no pointer at all, which memcmp must not be given.
            if (held.hash == hash && held.length == folded.size() &&
                (folded.isEmpty() ||
                 std::memcmp(held.text, folded.utf16(),
                             static_cast<std::size_t>(folded.size()) * sizeof(char16_t)) == 0))
                return i;
        }
    }
}

std::pair<int, bool> KeyRowIndex::findOrAdd(QStringView folded, std::size_t hash, Entry entry)
{
    if ((recordCount_ + 1) * 2 > buckets_.size())
        rebuildIndex(std::max<std::size_t>(16, buckets_.size() * 2));
    const std::size_t bucket = findBucket(folded, hash);
    if (buckets_[bucket].record >= 0)
        return {buckets_[bucket].record, false};
    const char16_t* text = store(folded);
    if ((recordCount_ & (kChunkRecords - 1)) == 0)
        recordChunks_.push_back(std::make_unique_for_overwrite<Record[]>(kChunkRecords));
    const int index = static_cast<int>(recordCount_++);
    record(static_cast<std::size_t>(index)) = Record{hash, text, folded.size(), entry};
    buckets_[bucket] = Bucket{tagOf(hash), index};
    return {index, true};
}

int KeyRowIndex::find(QStringView folded, std::size_t hash) const
{
    if (buckets_.empty())
        return -1;
    return buckets_[findBucket(folded, hash)].record;
}

// Keys go one after another into the current block; a key longer than a block gets one of
// its own. Blocks never move, so a record's text stays where it was put.
const char16_t* KeyRowIndex::store(QStringView folded)
{
    static constexpr char16_t kEmpty[] = u"";
    const auto length = static_cast<std::size_t>(folded.size());
    if (length == 0)
        return kEmpty;
    if (length > blockSize_ - blockUsed_) {
        const std::size_t size = std::max(kBlockChars, length);
        blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
        blockSize_ = size;
        blockUsed_ = 0;
    }
    char16_t* text = blocks_.back().get() + blockUsed_;
    std::memcpy(text, folded.utf16(), length * sizeof(char16_t));
    blockUsed_ += length;
    return text;
}

void KeyRowIndex::rebuildIndex(std::size_t size)
{
    std::size_t buckets = 16;
    while (buckets < size)
        buckets *= 2;
    std::vector<Bucket> rebuilt(buckets, Bucket{0, -1});
    const std::size_t mask = buckets - 1;
    for (std::size_t r = 0; r < recordCount_; ++r) {
        const std::size_t hash = record(r).hash;
        std::size_t i = hash & mask;
        while (rebuilt[i].record >= 0)
            i = (i + 1) & mask;
        rebuilt[i] = Bucket{tagOf(hash), static_cast<std::int32_t>(r)};
    }
    buckets_.swap(rebuilt);
}

void KeyRowIndex::removeAll()
{
    recordChunks_.clear();
    recordCount_ = 0;
    buckets_.clear();
    blocks_.clear();
    blockUsed_ = 0;
    blockSize_ = 0;
}

} // namespace pelgro
