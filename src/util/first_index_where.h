#pragma once
// The first position of an array that fails a check, found on the threads
// without reading far past it. Blocks are handed out in increasing order;
// once a block finds a hit, the blocks after the hit are not started.
#include <atomic>
#include <cstdint>

#include "util/grains.h"
#include "util/parallel.h"

// The lowest hit in [0, n), cut into blocks of `block` items: first_in(begin, end) returns
// the lowest hit of its block, or end for none. n for no hit; the same at every thread count.
template <typename FirstIn>
uint64_t FirstIndexInBlocks(uint64_t n, uint64_t block, const FirstIn& first_in) {
  const uint64_t blocks = (n + block - 1) / block;
  const unsigned threads = ThreadsFor(n, block);
  if (threads == 1) {
    for (uint64_t begin = 0; begin < n; begin += block) {
      const uint64_t end = begin + block < n ? begin + block : n;
      const uint64_t hit = first_in(begin, end);
      if (hit != end) return hit;
    }
    return n;
  }
  std::atomic<uint64_t> first{n};
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
  for (uint64_t b = 0; b < blocks; ++b) {
    const uint64_t begin = b * block, end = begin + block < n ? begin + block : n;
    // A hit before this block: every later block stops here too.
    if (begin >= first.load(std::memory_order_relaxed)) continue;
    const uint64_t hit = first_in(begin, end);
    if (hit == end) continue;
    uint64_t seen = first.load(std::memory_order_relaxed);
    while (hit < seen && !first.compare_exchange_weak(seen, hit, std::memory_order_relaxed)) {
    }
  }
  return first.load();
}

// The lowest k below n with predicate(k), n for none.
template <typename Predicate>
uint64_t FirstIndexWhere(uint64_t n, const Predicate& predicate) {
  return FirstIndexInBlocks(n, grain::kSearchBlock, [&](uint64_t begin, uint64_t end) {
    for (uint64_t k = begin; k < end; ++k)
      if (predicate(k)) return k;
    return end;
  });
}
