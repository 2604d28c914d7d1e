#include "graph/radix_sort.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "util/parallel.h"

namespace {

constexpr unsigned kMostDigitBits = 11;
// Below this many keys a comparison sort is faster than clearing histograms.
constexpr uint64_t kComparisonSortKeys = 256;
// Fewer keys a thread than this do not pay for starting the threads.
constexpr uint64_t kLeastKeysPerThread = uint64_t{1} << 16;

struct Digit {
  unsigned shift;
  uint32_t mask;
  uint32_t Of(uint32_t key) const { return (key >> shift) & mask; }
};

// On the stack: the pass allocates nothing, so it may run inside a parallel loop.
void SequentialPass(const uint32_t* from, uint32_t* to, uint64_t n, Digit digit) {
  std::array<uint64_t, uint64_t{1} << kMostDigitBits> starts;
  const uint64_t buckets = uint64_t{digit.mask} + 1;
  std::fill(starts.begin(), starts.begin() + buckets, 0);
  for (uint64_t k = 0; k < n; ++k) ++starts[digit.Of(from[k])];
  uint64_t start = 0;
  for (uint64_t b = 0; b < buckets; ++b) start += std::exchange(starts[b], start);
  for (uint64_t k = 0; k < n; ++k) to[starts[digit.Of(from[k])]++] = from[k];
}

// Each thread counts its own slice of the keys; the starts are laid out
// bucket by bucket and, inside a bucket, thread by thread, so every thread
// scatters its slice to the places the sequential pass would.
void ParallelPass(const uint32_t* from, uint32_t* to, uint64_t n, Digit digit, unsigned threads) {
  const uint64_t buckets = uint64_t{digit.mask} + 1;
  std::vector<uint64_t> starts(buckets * threads);
  unsigned team = 1;
#pragma omp parallel num_threads(threads)
  {
#pragma omp single
    team = static_cast<unsigned>(omp_get_num_threads());
    const unsigned t = static_cast<unsigned>(omp_get_thread_num());
    const uint64_t begin = n * t / team, end = n * (t + 1) / team;
    uint64_t* mine = starts.data() + buckets * t;
    std::fill(mine, mine + buckets, 0);
    for (uint64_t k = begin; k < end; ++k) ++mine[digit.Of(from[k])];
#pragma omp barrier
#pragma omp single
    {
      uint64_t start = 0;
      for (uint64_t b = 0; b < buckets; ++b)
        for (unsigned u = 0; u < team; ++u) start += std::exchange(starts[buckets * u + b], start);
    }
    for (uint64_t k = begin; k < end; ++k) to[mine[digit.Of(from[k])]++] = from[k];
  }
}

}  // namespace

uint32_t* RadixSort(uint32_t* keys, uint32_t* scratch, uint64_t n, unsigned key_bits) {
  if (n < kComparisonSortKeys) {
    std::sort(keys, keys + n);
    return keys;
  }
  const unsigned passes = (key_bits + kMostDigitBits - 1) / kMostDigitBits;
  const unsigned threads =
      omp_in_parallel() ? 1
                        : static_cast<unsigned>(std::min<uint64_t>(
                              ThreadCount(), std::max<uint64_t>(1, n / kLeastKeysPerThread)));
  unsigned shift = 0;
  for (unsigned pass = 0; pass < passes; ++pass) {
    // Digits of nearly equal width: 30 bits are three passes of 10, not 11, 11 and 8.
    const unsigned bits = (key_bits - shift + (passes - pass) - 1) / (passes - pass);
    const Digit digit{shift, static_cast<uint32_t>((uint64_t{1} << bits) - 1)};
    if (threads > 1)
      ParallelPass(keys, scratch, n, digit, threads);
    else
      SequentialPass(keys, scratch, n, digit);
    std::swap(keys, scratch);
    shift += bits;
  }
  return keys;
}
