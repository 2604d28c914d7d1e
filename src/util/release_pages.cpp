/*
 * Rounds the range inward to whole pages and hands each thread one contiguous run of them, so no
 * page is given back twice.
 */
#include "util/release_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "util/grains.h"
#include "util/parallel.h"

void ReleasePagesInParallel(void* data, size_t bytes) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (begin + page - 1) / page * page;
  const uintptr_t last = (begin + bytes) / page * page;
  if (first >= last) return;
  const uint64_t pages = (last - first) / page;
  const unsigned threads = ThreadsFor(pages, grain::kReleasedPages);
#pragma omp parallel for num_threads(threads) schedule(static, 1)
  for (unsigned t = 0; t < threads; ++t) {
    // Neighbouring shares meet at the same quotient, leaving no gap: 10 pages on 4 threads start
    // at 0, 2, 5 and 7.
    const uintptr_t from = first + pages * t / threads * page;
    const uintptr_t to = first + pages * (t + 1) / threads * page;
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  }
}
