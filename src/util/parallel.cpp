#include "util/parallel.h"

#include <omp.h>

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
