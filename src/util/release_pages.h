#pragma once
// Giving the pages of a large array back before it is freed, on all threads:
// freeing hundreds of MiB of small pages is the kernel's work page by page,
// and on one thread, inside free(), it took 35 ms of rmat22's cleaning.
#include <cstddef>

// Gives the whole pages inside [data, data + bytes) back to the system, each
// thread a share of them (madvise MADV_DONTNEED): they read as zeros after,
// while the bytes of the pages that the range only partly covers stay. Call
// it outside a parallel region, on memory no other thread uses.
void ReleasePagesInParallel(void* data, size_t bytes);
