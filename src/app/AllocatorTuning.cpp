#include "AllocatorTuning.h"

// Any C++ library header brings in the C library's feature macros that the test below reads.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstdint>

namespace pelgro {

namespace {

// Asks for the heap memory in [block, block + size) to be backed by huge pages where the
// system offers them on request: one fault then maps two megabytes instead of one page, and
// a run's threads fault in tens of megabytes of fresh memory, each fault taking the
// address-space lock the others wait on.
void adviseHugePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kHugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

// Grows the calling thread's heap by size once and leaves the room to it: below the mapping
// threshold the block comes from that heap, and freed it stays there. The volatile keeps the
// pair from being optimised away.
void reserveHeap([[maybe_unused]] std::size_t size)
{
#if defined(__GLIBC__)
    void* volatile block = std::malloc(size);
    if (block)
        adviseHugePages(block, size);
    std::free(block);
#endif
}

} // namespace

void tuneAllocator()
{
#if defined(__GLIBC__)
    // Free memory up to this much stays with its heap; a large run's working set is well below.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    // A heap grows in steps this large; memory not yet touched costs no resident pages.
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    // Blocks up to the largest a heap serves come from the heaps, not from mappings of
    // their own that are made and unmade for every workbook.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    reserveHeap(24 * 1024 * 1024);
#endif
}

void reserveThreadHeap()
{
    reserveHeap(16 * 1024 * 1024);
}

} // namespace pelgro
