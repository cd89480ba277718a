#include "AllocatorTuning.h"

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

} // namespace pelgro
