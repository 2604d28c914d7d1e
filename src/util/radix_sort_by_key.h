#pragma once
// Least-significant-digit radix sorts on the counting scatter. A digit has at
// most 11 bits, so that a pass scatters into at most 2048 places at once,
// which stay in cache even where the last-level cache is small; a pass is
// stable, so the passes from the lowest digit up leave the items sorted.
#include <cstdint>
#include <utility>

#include "util/counting_scatter.h"
#include "util/grains.h"
#include "util/parallel.h"

// Sorts items[0, n) by key_of(item) ascending, equal keys in their order; every key is
// below 2^key_bits (at most 64). Returns items or scratch (room for n), whichever holds them.
template <typename T, typename KeyOf>
T* RadixSortByKey(T* items, T* scratch, uint64_t n, unsigned key_bits, const KeyOf& key_of) {
  constexpr unsigned kMostDigitBits = 11;
  const unsigned passes = (key_bits + kMostDigitBits - 1) / kMostDigitBits;
  const unsigned threads = ThreadsFor(n, grain::kScatterItems);
  unsigned shift = 0;
  for (unsigned pass = 0; pass < passes; ++pass) {
    // Digits of nearly equal width: 30 bits are three passes of 10, not 11, 11 and 8.
    const unsigned bits = (key_bits - shift + (passes - pass) - 1) / (passes - pass);
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    const T* const from = items;
    ScatterBuckets<uint64_t>(mask + 1, threads)
        .Scatter(n, scratch, [&](uint64_t k, const auto& put) {
          put(static_cast<uint64_t>(key_of(from[k])) >> shift & mask, from[k]);
        });
    std::swap(items, scratch);
    shift += bits;
  }
  return items;
}
