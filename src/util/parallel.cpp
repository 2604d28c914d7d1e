#include "util/parallel.h"

#include <omp.h>

#include <algorithm>

namespace {
// More threads than this only cost memory for their stacks.
constexpr unsigned kMostThreads = 1024;
}  // namespace

void SetThreadCount(uint64_t threads) {
  omp_set_num_threads(static_cast<int>(threads < 1              ? 1
                                       : threads > kMostThreads ? kMostThreads
                                                                : threads));
}

unsigned ThreadCount() { return static_cast<unsigned>(omp_get_max_threads()); }

unsigned ThreadsFor(uint64_t items, uint64_t grain) {
  // Nested regions run on their caller's thread alone.
  if (omp_in_parallel()) return 1;
  return static_cast<unsigned>(
      std::min<uint64_t>(ThreadCount(), std::max<uint64_t>(1, items / grain)));
}
