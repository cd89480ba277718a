#pragma once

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

// Text keys in insertion order, each with a value. The compare mode is chosen before the
// first entry; a second equal key fails with error 457. Lookups hash a folded form of the
// key, so a case-insensitive map costs the same as an exact one.
// Case-folded text for comparisons ignoring case. Plain ASCII, by far the usual case for
// column names and keys, is folded here without the full Unicode tables.
QString foldCase(const QString& text);

template <typename V>
class KeyedMap {
public:
    explicit KeyedMap(KeyCompare compare = KeyCompare::Binary) : compare_(compare) {}

    // Error 5 once the map holds entries: the mode of a filled map cannot change.
    void setCompareMode(KeyCompare compare)
    {
        if (!entries_.empty())
            throw AppError::standard(ErrorNumber::InvalidCall);
        compare_ = compare;
    }
    KeyCompare compareMode() const { return compare_; }

    void add(const QString& key, V value) { addFolded(key, fold(key), std::move(value)); }

    bool exists(const QString& key) const { return index_.contains(fold(key)); }

    // The form a key is compared in: the key itself for an exact map, its case-folded text
    // otherwise. A caller that looks one key up several times folds it once with this and
    // passes the result to the *Folded operations.
    QString fold(const QString& key) const
    {
        return compare_ == KeyCompare::Text ? foldCase(key) : key;
    }
    void addFolded(const QString& key, QString folded, V value)
    {
        if (index_.contains(folded))
            throw AppError::standard(ErrorNumber::DuplicateKey);
        index_.insert(std::move(folded), static_cast<int>(entries_.size()));
        entries_.emplace_back(key, std::move(value));
    }
    bool existsFolded(const QString& folded) const { return index_.contains(folded); }
    const V* findFolded(const QString& folded) const
    {
        auto it = index_.constFind(folded);
        return it == index_.constEnd() ? nullptr : &entries_[static_cast<size_t>(*it)].second;
    }

    // The value stored for the key, or nullptr when the map does not hold it.
    const V* find(const QString& key) const
    {
        auto it = index_.constFind(fold(key));
        return it == index_.constEnd() ? nullptr : &entries_[static_cast<size_t>(*it)].second;
    }
    V* find(const QString& key)
    {
        auto it = index_.constFind(fold(key));
        return it == index_.constEnd() ? nullptr : &entries_[static_cast<size_t>(*it)].second;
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
    KeyCompare compare_;
    std::vector<std::pair<QString, V>> entries_;
    QHash<QString, int> index_;
};

} // namespace pelgro
