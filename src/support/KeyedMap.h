#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>

#include "AppError.h"

namespace pelgro {

enum class KeyCompare {
    Binary, // exact, case-sensitive
    Text,   // ignoring case
};

// Case-folded text for comparisons ignoring case. Plain ASCII, by far the usual case for
// column names and keys, is folded here without the full Unicode tables.
QString foldCase(const QString& text);

// The form a key is compared in under a compare mode: the key itself for an exact map, its
// case-folded text otherwise. Code that prepares keys away from the map folds them with this.
inline QString foldKey(KeyCompare compare, const QString& key)
{
    return compare == KeyCompare::Text ? foldCase(key) : key;
}

// The hash a folded key is filed under. It is the same on every thread of the process, so a
// key can be hashed where it is prepared and looked up later with findOrAddHashed.
inline std::size_t hashFoldedKey(const QString& folded)
{
    return qHash(folded, QHashSeed::globalSeed());
}

// Text keys in insertion order, each with a value. The compare mode is chosen before the
// first entry; a second equal key fails with error 457. Lookups hash a folded form of the
// key, so a case-insensitive map costs the same as an exact one.
template <typename V> class KeyedMap {
public:
    explicit KeyedMap(KeyCompare compare = KeyCompare::Binary)
        : compare_(compare)
    {
    }

    // Error 5 once the map holds entries: the mode of a filled map cannot change.
    void setCompareMode(KeyCompare compare)
    {
        if (!entries_.empty())
            throw AppError::standard(ErrorNumber::InvalidCall);
        compare_ = compare;
    }
    KeyCompare compareMode() const { return compare_; }

    void add(const QString& key, V value) { addFolded(key, fold(key), std::move(value)); }

    bool exists(const QString& key) const { return existsFolded(fold(key)); }

    // The form a key is compared in: the key itself for an exact map, its case-folded text
    // otherwise. A caller that looks one key up several times folds it once with this and
    // passes the result to the *Folded operations.
    QString fold(const QString& key) const { return foldKey(compare_, key); }
    void addFolded(const QString& key, QString folded, V value)
    {
        const std::size_t hash = hashFoldedKey(folded);
        if (entryOf(folded, hash) >= 0)
            throw AppError::standard(ErrorNumber::DuplicateKey);
        index_.insert(Hashed{std::move(folded), hash}, Slot{static_cast<int>(entries_.size())});
        entries_.emplace_back(key, std::move(value));
    }
    bool existsFolded(const QString& folded) const { return entryOf(folded) >= 0; }
    const V* findFolded(const QString& folded) const { return valueOf(entryOf(folded)); }

    // The entry of a folded key, added with key and value when the map lacks it: its 0-based
    // index in insertion order and whether it was added now. hash must be
    // hashFoldedKey(folded). key and folded are moved from only when the entry is added.
    std::pair<int, bool> findOrAddHashed(QString&& key, QString&& folded, std::size_t hash, V value)
    {
        const int found = entryOf(folded, hash);
        if (found >= 0)
            return {found, false};
        const int entry = static_cast<int>(entries_.size());
        entries_.emplace_back(std::move(key), std::move(value));
        try {
            index_.insert(Hashed{std::move(folded), hash}, Slot{entry});
        } catch (...) {
            entries_.pop_back();
            throw;
        }
        return {entry, true};
    }
    std::pair<int, bool> findOrAddFolded(const QString& key, const QString& folded, V value)
    {
        return findOrAddHashed(QString(key), QString(folded), hashFoldedKey(folded),
                               std::move(value));
    }
    // The key and the value of the entry at a 0-based index, as findOrAddHashed gives it.
    const QString& keyAt(int entry) const { return entries_[static_cast<size_t>(entry)].first; }
    const V& valueAt(int entry) const { return entries_[static_cast<size_t>(entry)].second; }
    V& valueAt(int entry) { return entries_[static_cast<size_t>(entry)].second; }

    // The value stored for the key, or nullptr when the map does not hold it.
    const V* find(const QString& key) const { return valueOf(entryOf(fold(key))); }
    V* find(const QString& key)
    {
        const int entry = entryOf(fold(key));
        return entry < 0 ? nullptr : &entries_[static_cast<size_t>(entry)].second;
    }

    // The value stored for the key, or a default-constructed value when absent.
    V item(const QString& key) const
    {
        const V* v = find(key);
        return v ? *v : V{};
    }

    // The keys as given when added, 0-based, in insertion order.
    std::vector<QString> keys() const
    {
        std::vector<QString> result;
        result.reserve(entries_.size());
        for (const auto& entry : entries_)
            result.push_back(entry.first);
        return result;
    }

    const std::vector<std::pair<QString, V>>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }

    // Room for this many entries without growing, for a caller that knows how many come.
    void reserve(int entries)
    {
        entries_.reserve(static_cast<size_t>(entries));
        index_.reserve(entries);
    }

    void removeAll()
    {
        entries_.clear();
        index_.clear();
    }

private:
    // A folded key with its hash, so that growing the index never hashes a key again and a
    // key hashed elsewhere is not hashed here.
    struct Hashed {
        QString folded;
        std::size_t hash;
        bool operator==(const Hashed& other) const
        {
            return hash == other.hash && folded == other.folded;
        }
        friend std::size_t qHash(const Hashed& key, std::size_t) { return key.hash; }
    };
    struct Slot {
        int entry;
    };

    // A lookup borrows the key's characters instead of sharing its buffer: sharing would
    // write to a buffer that another thread may have made, for every lookup.
    int entryOf(const QString& folded, std::size_t hash) const
    {
        auto it =
            index_.constFind(Hashed{QString::fromRawData(folded.constData(), folded.size()), hash});
        return it == index_.constEnd() ? -1 : it->entry;
    }
    int entryOf(const QString& folded) const { return entryOf(folded, hashFoldedKey(folded)); }
    const V* valueOf(int entry) const
    {
        return entry < 0 ? nullptr : &entries_[static_cast<size_t>(entry)].second;
    }

    KeyCompare compare_;
    std::vector<std::pair<QString, V>> entries_;
    QHash<Hashed, Slot> index_;
};

} // namespace pelgro
