#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

namespace pelgro {

// The memory that one workbook being read may take altogether: its cells and strings, and
// what the reader holds to find them (the archive's directory, the lists of styles,
// relationships, formats and sheets, the text of the value being gathered). A reader charges
// each piece of storage before it allocates it, so a workbook that would not fit is refused
// while it is being counted, long before memory runs short: a small file that inflates to
// hundreds of millions of cells, strings or list entries costs a few seconds, not gigabytes.
// Real exports, a million rows of eight columns among them, stay below it.
class WorkbookMemoryBudget {
public:
    // With the file's own bytes (at most 50 MB, twice for an .xls: the file and its workbook
    // stream) and the program, a workbook that fits stays within 512 MB.
    static constexpr std::uint64_t kDefaultBytes = std::uint64_t{320} << 20; // 320 MiB

    explicit WorkbookMemoryBudget(std::uint64_t limitBytes = kDefaultBytes)
        : limit_(limitBytes)
    {
    }
    WorkbookMemoryBudget(const WorkbookMemoryBudget&) = delete;
    WorkbookMemoryBudget& operator=(const WorkbookMemoryBudget&) = delete;

    // Counts bytes as taken; throws WorkbookFormatError with workbookTooLargeCause() when the
    // total would pass the limit (and then counts nothing).
    void charge(std::uint64_t bytes)
    {
        if (bytes > limit_ - used_)
            refuse();
        used_ += bytes;
    }
    // Gives back bytes charged before, for storage a reader discards to start over.
    void release(std::uint64_t bytes) { used_ -= bytes < used_ ? bytes : used_; }
    std::uint64_t used() const { return used_; }
    std::uint64_t limit() const { return limit_; }

    // Makes room for one more item at the end of items: a full block is replaced by one
    // twice as large, charged whole before it is allocated while the old one, still standing
    // beside it until the items have moved, is given back only afterwards.
    template <typename T> void roomForOneMore(std::vector<T>& items)
    {
        if (items.size() < items.capacity())
            return;
        const std::size_t old = items.capacity();
        const std::size_t room = std::max<std::size_t>(2 * old, kFirstRoom);
        charge(std::uint64_t{room} * sizeof(T));
        items.reserve(room);
        release(std::uint64_t{old} * sizeof(T));
    }

    // Makes room for more bytes at the end of a text being gathered, its growth charged as
    // roomForOneMore's is.
    void roomForMore(std::string& text, std::size_t more)
    {
        if (more <= text.capacity() - text.size())
            return;
        const std::size_t old = text.capacity();
        const std::size_t room = std::max(text.size() + more, 2 * old);
        charge(byteStringBytes(room));
        text.reserve(room);
        release(byteStringBytes(old));
    }
    // Gives back what roomForMore charged for a text that goes.
    void giveBack(const std::string& text) { release(byteStringBytes(text.capacity())); }

    // What a text of length characters costs on the heap: nothing when empty, else the
    // string's block as the allocator hands it out.
    static std::uint64_t textBytes(qsizetype length);
    // The same for a std::string of length bytes: nothing while it fits in the string itself.
    static std::uint64_t byteStringBytes(std::size_t length);

private:
    static constexpr std::size_t kFirstRoom = 4;

    [[noreturn]] static void refuse();

    std::uint64_t limit_;
    std::uint64_t used_ = 0;
};

// "the workbook is too large to be held in memory.": the cause given for a workbook that
// passes the budget or exhausts memory while it is read.
QString workbookTooLargeCause();

} // namespace pelgro
