#include "AllocatorTuning.h"

#include "support/PooledThread.h"

// Any C++ library header brings in the C library's feature macros that the tests below read.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pelgro {

namespace {

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;

std::uintptr_t hugePageAbove(std::uintptr_t address)
{
    return (address + kHugePage - 1) & ~(kHugePage - 1);
}

// The fillers are kept for the life of the process. Each holds the one made before it, so
// that all stay reachable from here: kept, not lost, to a leak checker.
std::atomic<void*> lastFiller{nullptr};

void keepFiller(void* filler)
{
    void* previous = lastFiller.load();
    do {
        std::memcpy(filler, &previous, sizeof previous);
    } while (!lastFiller.compare_exchange_weak(previous, filler));
}

// Fills the calling thread's heap up to a huge page boundary with a block that is never
// freed, so that the heap's next block starts on a huge page of its own. The kernel backs
// a huge page with one only if nothing in it has been written yet, and the huge page the
// heap's free room starts in holds the heap's own header or its first blocks. The filler is
// written to only at its two ends, both below the boundary, so it costs address space, not
// memory.
void fillHeapToHugePage()
{
    constexpr std::size_t kSizeWord = sizeof(std::size_t); // the allocator's, before each block
    // Larger than the sizes the allocator keeps freed blocks of at hand, so it comes from the
    // heap's free room, and that room starts right after it.
    constexpr std::size_t kStart = 128 * 1024;
    void* start = std::malloc(kStart);
    if (!start)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    // Past the header the allocator has just written after the start block.
    const std::uintptr_t boundary = hugePageAbove(begin + kStart + 64);
    // Grown in place into the free room, it leaves that room starting at the boundary. Laid
    // out otherwise, the next block just starts elsewhere, and fewer of its pages are huge.
    void* filler = std::realloc(start, boundary - begin - kSizeWord);
    keepFiller(filler ? filler : start);
}

// Only whole huge pages inside the block are advised.
void adviseHugePages(void* block, std::size_t size)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = hugePageAbove(begin);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
#else
void fillHeapToHugePage() {}
void adviseHugePages(void*, std::size_t) {}
#endif

// Takes a block of the calling thread's heap, lets the kernel back it with huge pages, and
// gives it back to the heap, where it stays as the room that heap's next blocks come from.
// Every page a run first writes to costs a fault, and on a virtual machine a fault costs
// microseconds: a run writes tens of megabytes, thousands of pages. A huge page is one fault
// for 512 of them.
[[maybe_unused]] void reserveHeapBlock(std::size_t size)
{
    fillHeapToHugePage();
    // The volatile keeps the pair from being optimised away.
    void* volatile block = std::malloc(size);
    if (block)
        adviseHugePages(block, size);
    std::free(block);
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
    // The main thread's heap holds the run's output: its keys, its grid, the saved file.
    // Below the mapping threshold, as the threads' blocks are.
    reserveHeapBlock(30 * 1024 * 1024);
#endif
    setPooledThreadStart(&reserveThreadHeap);
}

void reserveThreadHeap()
{
#if defined(__GLIBC__)
    // Below the mapping threshold, so it comes from the thread's heap, and freed it stays there
    // as room to grow into.
    reserveHeapBlock(16 * 1024 * 1024);
#endif
}

} // namespace pelgro
