#pragma once
// The block merge: the intersection of two ascending adjacency lists that
// compares four entries of each list at a time, then finishes entry by entry.
// Shared by both triangle counting commands; each passes its own work counter.
#include <emmintrin.h>

#include <cstdint>

#include "graph/graph.h"

namespace block_merge_detail {

// Set bits of a 4-bit lane mask.
constexpr uint8_t kLaneCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// Entries of a[0..3] equal to some entry of b[0..3]: all sixteen pairs at once,
// b compared as loaded and rotated by one, two and three lanes.
inline uint64_t CommonInBlocks(const node_t* a, const node_t* b) {
  const __m128i block_a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i block_b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i rotated_1 = _mm_shuffle_epi32(block_b, _MM_SHUFFLE(0, 3, 2, 1));
  const __m128i rotated_2 = _mm_shuffle_epi32(block_b, _MM_SHUFFLE(1, 0, 3, 2));
  const __m128i rotated_3 = _mm_shuffle_epi32(block_b, _MM_SHUFFLE(2, 1, 0, 3));
  const __m128i equal = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi32(block_a, block_b), _mm_cmpeq_epi32(block_a, rotated_1)),
      _mm_or_si128(_mm_cmpeq_epi32(block_a, rotated_2), _mm_cmpeq_epi32(block_a, rotated_3)));
  return kLaneCount[_mm_movemask_ps(_mm_castsi128_ps(equal))];
}

}  // namespace block_merge_detail

// Common entries of a and b (for strictly ascending lists, the size of their
// intersection). Adds 4 to computation_size per block step and 1 per entry
// step. A block is left behind only when its last entry is at most the other
// block's last, so every partner of its entries has been compared already.
// Positions only move forward and stay within the lists whatever they hold.
inline uint64_t BlockMergeIntersect(Span<node_t> a, Span<node_t> b, uint64_t& computation_size) {
  const node_t* const A = a.data();
  const node_t* const B = b.data();
  const uint64_t p = a.size();
  const uint64_t q = b.size();
  uint64_t i = 0;
  uint64_t j = 0;
  uint64_t common = 0;
  while (i + 4 <= p && j + 4 <= q) {
    common += block_merge_detail::CommonInBlocks(A + i, B + j);
    computation_size += 4;
    // The block whose last entry is not above the other's is done (both on a
    // tie). Without a branch: the difference of two 32-bit entries taken in 64
    // bits has its sign bit set exactly when the first is smaller.
    const uint64_t end_a = A[i + 3];
    const uint64_t end_b = B[j + 3];
    i += 4 - (((end_b - end_a) >> 63) << 2);
    j += 4 - (((end_a - end_b) >> 63) << 2);
  }
  while (i < p && j < q) {
    ++computation_size;
    if (A[i] < B[j]) {
      ++i;
    } else if (A[i] > B[j]) {
      ++j;
    } else {
      ++common;
      ++i;
      ++j;
    }
  }
  return common;
}
