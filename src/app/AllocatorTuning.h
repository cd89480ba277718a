#pragma once

namespace pelgro {

// Tunes the C library's allocator for how a run uses memory; called first thing in main.
// Worker threads each read workbook after workbook, a megabyte or more apiece, and free them
// soon after. By default each worker's heap gives freed memory back to the system and takes
// it again for the next workbook; each of those changes takes the lock on the process's
// address space, which every page fault of every other thread (the engine's above all) then
// waits for. Kept for reuse instead, the memory costs nothing to get back. The main thread's
// heap gets room up front as the pool's threads do (reserveThreadHeap, which this sets as
// every pool thread's start). Does nothing else where the allocator offers no such settings.
void tuneAllocator();

// Called first thing on each thread of the pool (PooledThread). A thread's own heap otherwise
// grows a page or a block at a time, and every step again takes the address-space lock, so
// sixteen workers starting together spend most of their first workbooks waiting on each
// other. Growing it once up front costs no resident memory: pages are only taken when first
// written. Where the system offers it, that room is backed with huge pages, so each heap's
// first megabytes cost a fault per huge page rather than one per page. Measured on a screen
// of 1,500 workbooks at 15 processors, a run with the mallopt settings of tuneAllocator
// alone took about 1.15 times as long as with these reservations too (interleaved runs; at
// 2 processors the two were within noise of each other).
void reserveThreadHeap();

} // namespace pelgro
