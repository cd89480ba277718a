#include "AllocatorTuning.h"

// Any C++ library header brings in the C library's feature macros that the test below reads.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pelgro {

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
#endif
}

void reserveThreadHeap()
{
#if defined(__GLIBC__)
    // Below the mapping threshold, so it comes from the thread's heap, and freed it stays there
    // as room to grow into. The volatile keeps the pair from being optimised away.
    constexpr std::size_t kReserve = 16 * 1024 * 1024;
    void* volatile block = std::malloc(kReserve);
    std::free(block);
#endif
}

} // namespace pelgro
