#pragma once

#include <cstdint>

#include <QString>

namespace pelgro {

// The memory that the cells and strings of one workbook being read may take together. A
// reader charges each piece of storage before it allocates it, so a workbook that would not
// fit is refused while it is being counted, long before memory runs short: a small file
// that inflates to hundreds of millions of cells or strings costs a few seconds, not
// gigabytes. Real exports, a million rows of eight columns among them, stay below it.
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

    // What a text of length characters costs on the heap: nothing when empty, else the
    // string's block as the allocator hands it out.
    static std::uint64_t textBytes(qsizetype length);

private:
    [[noreturn]] static void refuse();

    std::uint64_t limit_;
    std::uint64_t used_ = 0;
};

// "the workbook is too large to be held in memory.": the cause given for a workbook that
// passes the budget or exhausts memory while it is read.
QString workbookTooLargeCause();

} // namespace pelgro
