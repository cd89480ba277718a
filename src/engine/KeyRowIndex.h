#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "support/KeyedMap.h"
#include "support/Prefetch.h"

namespace pelgro {

// The keys of a run, each with its output row and the last workbook that had it, in the
// order they were first met. A key is filed under the form it is compared in (foldKey) and
// that form's hash (hashFoldedKey), both made where the row was prepared. The run never
// reads a key back, so only the folded form is kept, in blocks of characters shared by many
// keys: adding a key allocates nothing of its own.
class KeyRowIndex {
public:
    struct Entry {
        std::int32_t row;
        int lastSource;
    };

    // Error 5 once the index holds keys: the mode of a filled index cannot change.
    void setCompareMode(KeyCompare compare);
    KeyCompare compareMode() const { return compare_; }
    QString fold(const QString& key) const { return foldKey(compare_, key); }

    // The 0-based index of a folded key, added with entry when the index lacks it, and
    // whether it was added now. hash must be hashFoldedKey(folded).
    std::pair<int, bool> findOrAdd(QStringView folded, std::size_t hash, Entry entry);
    Entry& entry(int index) { return record(static_cast<std::size_t>(index)).entry; }
    // The 0-based index of a folded key, or -1 when the index lacks it.
    int find(QStringView folded, std::size_t hash) const;
    int count() const { return static_cast<int>(recordCount_); }
    void removeAll();

    // Hints for a caller that looks keys up in a stream, each some rows ahead of the lookup:
    // the key's bucket; then the record that bucket holds when its tag matches (-1 when
    // none does); then that record and, once it has arrived, its text. The lookup decides.
    void prefetchBucket(std::size_t hash) const
    {
        if (!buckets_.empty())
            prefetch(&buckets_[hash & (buckets_.size() - 1)]);
    }
    int hintedEntry(std::size_t hash) const
    {
        if (buckets_.empty())
            return -1;
        const Bucket& bucket = buckets_[hash & (buckets_.size() - 1)];
        return bucket.record >= 0 && bucket.tag == tagOf(hash) ? bucket.record : -1;
    }
    void prefetchEntry(int index, bool withText) const
    {
        const Record& held = record(static_cast<std::size_t>(index));
        prefetch(withText ? static_cast<const void*>(held.text) : static_cast<const void*>(&held));
    }
    // The three hints at once, for lookup i of count whose hashes hashAt(j) gives, each stage
    // reading what the one before fetched: the bucket of lookup i + kBucketAhead, the record
    // of i + kEntryAhead, the text of i + kTextAhead. Returns the record hinted for that last
    // one, or -1.
    static constexpr std::size_t kBucketAhead = 16;
    static constexpr std::size_t kEntryAhead = 8;
    static constexpr std::size_t kTextAhead = 4;
    template <typename HashAt>
    int prefetchStream(std::size_t i, std::size_t count, const HashAt& hashAt) const
    {
        if (i + kBucketAhead < count)
            prefetchBucket(hashAt(i + kBucketAhead));
        if (i + kEntryAhead < count) {
            if (const int entry = hintedEntry(hashAt(i + kEntryAhead)); entry >= 0)
                prefetchEntry(entry, false);
        }
        if (i + kTextAhead < count) {
            if (const int entry = hintedEntry(hashAt(i + kTextAhead)); entry >= 0) {
                prefetchEntry(entry, true);
                return entry;
            }
        }
        return -1;
    }

private:
    struct Bucket {
        std::uint32_t tag;
        std::int32_t record; // -1 for an empty bucket
    };
    struct Record {
        std::size_t hash;
        const char16_t* text;
        qsizetype length;
        Entry entry;
    };

    static std::uint32_t tagOf(std::size_t hash)
    {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    }
    // Records go in chunks that never move: growing copies none, so the memory a run first
    // writes for them is what they take, not twice that.
    static constexpr std::size_t kChunkShift = 12;
    static constexpr std::size_t kChunkRecords = std::size_t{1} << kChunkShift;
    const Record& record(std::size_t index) const
    {
        return recordChunks_[index >> kChunkShift][index & (kChunkRecords - 1)];
    }
    Record& record(std::size_t index)
    {
        return recordChunks_[index >> kChunkShift][index & (kChunkRecords - 1)];
    }
    std::size_t findBucket(QStringView folded, std::size_t hash) const;
    void rebuildIndex(std::size_t size);
    const char16_t* store(QStringView folded);

    KeyCompare compare_ = KeyCompare::Binary;
    std::vector<std::unique_ptr<Record[]>> recordChunks_;
    std::size_t recordCount_ = 0;
    std::vector<Bucket> buckets_; // open addressing, linear probing, at most half full
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::size_t blockUsed_ = 0;
    std::size_t blockSize_ = 0;
};

} // namespace pelgro
