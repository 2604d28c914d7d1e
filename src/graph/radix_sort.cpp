#include "graph/radix_sort.h"

#include <algorithm>

#include "util/radix_sort_by_key.h"

namespace {
// Below this many keys a comparison sort is faster than clearing histograms.
constexpr uint64_t kComparisonSortKeys = 256;
}  // namespace

uint32_t* RadixSort(uint32_t* keys, uint32_t* scratch, uint64_t n, unsigned key_bits) {
  if (n < kComparisonSortKeys) {
    std::sort(keys, keys + n);
    return keys;
  }
  return RadixSortByKey(keys, scratch, n, key_bits, [](uint32_t key) { return key; });
}
