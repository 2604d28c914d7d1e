/*
 * Checks EndedChunks against a byte-by-byte model on random layouts. Each round ends its chunks in
 * a shuffled order and compares the range End returns with the one GivenBack works out from the
 * same bounds, marks and reach. Chunks are never empty, so the bounds ascend strictly and each
 * byte has one chunk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "records/chunk_progress.h"

namespace {

// What a chunk that ends gives back, byte by byte: its own bytes, and each
// byte within `reach` of its bounds that lies in a run of ended chunks
// reaching out from it.
std::pair<uint64_t, uint64_t> GivenBack(const std::vector<uint64_t>& bounds,
                                        const std::vector<bool>& ended, uint64_t chunk,
                                        uint64_t reach) {
  // The last bound not above the byte starts its chunk: with bounds 0, 3, 5, byte 3 gives 2 - 1 =
  // 1.
  const auto chunk_of = [&](uint64_t byte) {
    return static_cast<uint64_t>(std::upper_bound(bounds.begin(), bounds.end(), byte) -
                                 bounds.begin() - 1);
  };
  const auto all_ended = [&](uint64_t from, uint64_t to) {
    for (uint64_t c = from; c <= to; ++c)
      if (!ended[c]) return false;
    return true;
  };
  uint64_t begin = bounds[chunk], end = bounds[chunk + 1];
  // The range may stop inside a neighbour: if chunk 0 of those bounds has ended, chunk 1 with
  // reach 2 gives back 1 to 5, end excluded.
  while (begin > 0 && bounds[chunk] - (begin - 1) <= reach && all_ended(chunk_of(begin - 1), chunk))
    --begin;
  while (end < bounds.back() && end - bounds[chunk + 1] < reach && all_ended(chunk, chunk_of(end)))
    ++end;
  return {begin, end};
}

TEST(EndedChunks, AChunkGivesBackItsBytesAndTheEndedNeighboursWithinReach) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint64_t> bounds{0};
    const uint64_t chunks = 1 + random() % 8;
    for (uint64_t c = 0; c < chunks; ++c) bounds.push_back(bounds.back() + 1 + random() % 6);
    const uint64_t reach = random() % 10;
    std::vector<uint64_t> order(chunks);
    for (uint64_t c = 0; c < chunks; ++c) order[c] = c;
    std::shuffle(order.begin(), order.end(), random);
    EndedChunks ended_chunks(bounds, reach);
    std::vector<bool> ended(chunks, false);
    for (const uint64_t c : order) {
      // Marked first, since all_ended tests the chunk itself as well.
      ended[c] = true;
      EXPECT_EQ(ended_chunks.End(c), GivenBack(bounds, ended, c, reach)) << round << " chunk " << c;
    }
  }
}

}  // namespace
