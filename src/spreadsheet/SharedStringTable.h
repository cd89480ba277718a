#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QStringView>

#include "support/Value.h"

namespace pelgro {

class WorkbookMemoryBudget;

// The shared strings of a workbook being read, held compactly: the characters of every entry
// in one UTF-16 block and the end of each entry in a second, so an entry costs four bytes and
// its characters, and an empty or short one no allocation of its own. A cell's Value is made
// from its entry the first time a cell asks for it and shared by every later cell that
// refers to the same entry.
//
// Every byte is charged to the budget (when one is given) before it is allocated, so a table
// of hundreds of millions of empty entries is refused while it is being read.
// One table belongs to one reading thread.
class SharedStringTable {
public:
    explicit SharedStringTable(WorkbookMemoryBudget* budget = nullptr)
        : budget_(budget)
    {
    }
    SharedStringTable(SharedStringTable&& other) noexcept;
    SharedStringTable& operator=(SharedStringTable&& other) noexcept;
    SharedStringTable(const SharedStringTable&) = delete;
    SharedStringTable& operator=(const SharedStringTable&) = delete;

    // Room for count entries ahead, for a reader that was told how many are coming; the
    // caller keeps the count to what the file could hold.
    void reserve(std::size_t count);
    // Adds the next entry. Throws WorkbookFormatError when the budget does not allow it.
    void append(QStringView text);
    // Forgets every entry and gives their storage back to the budget.
    void clear();
    // The budget the table is charged to, for a reader to charge what it gathers the entries
    // in; null when there is none.
    WorkbookMemoryBudget* budget() const { return budget_; }

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    QStringView text(std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return QStringView(chars_.data() + begin, static_cast<qsizetype>(ends_[index] - begin));
    }
    // The text Value of an entry (index < size()): a copy of the one Value the table makes
    // for the entry on the first call, so every cell of the entry shares its characters.
    // Throws WorkbookFormatError when the budget does not allow making it.
    Value value(std::size_t index) const;

private:
    template <typename T> void grow(std::vector<T>& v, std::size_t needed) const;
    void charge(std::uint64_t bytes) const;
    void uncharge(std::uint64_t bytes) const;

    WorkbookMemoryBudget* budget_ = nullptr;
    std::vector<char16_t> chars_;
    std::vector<std::uint32_t> ends_;
    // Made on demand: for each entry 0 while no cell has asked for it, else 1 + its place in
    // values_. Lazily filled caches of a table that is otherwise read only.
    mutable std::vector<std::uint32_t> slots_;
    mutable std::vector<Value> values_;
    mutable std::uint64_t charged_ = 0;
};

} // namespace pelgro
