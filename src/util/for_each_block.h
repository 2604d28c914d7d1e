#pragma once
// The loop of most parallel passes: an array cut into blocks of a fixed size,
// handed out to the threads one at a time.
#include <cstdint>

#include "util/parallel.h"

// body(b, begin, end) for the blocks b of `block` items that cover [0, n), in
// any order and on a thread per block (one for a single block). body must not throw.
template <typename Body>
void ForEachBlock(uint64_t n, uint64_t block, const Body& body) {
  const uint64_t blocks = (n + block - 1) / block;
#pragma omp parallel for num_threads(ThreadsFor(n, block)) schedule(dynamic, 1)
  for (uint64_t b = 0; b < blocks; ++b) {
    const uint64_t begin = b * block;
    body(b, begin, begin + block < n ? begin + block : n);
  }
}
