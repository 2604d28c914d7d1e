// The pair list of the readers: compaction against a plain sorted set, and a
// flood of repeated records that stays within a bounded capacity.
#include "graph/pair_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "scoped_threads.h"

namespace {

using PairSet = std::set<std::pair<node_t, node_t>>;

std::vector<std::pair<node_t, node_t>> Contents(const PairBuffer& pairs) {
  std::vector<std::pair<node_t, node_t>> contents;
  for (const PairBuffer::Pair& pair : pairs) contents.emplace_back(pair.first, pair.second);
  return contents;
}

// Sizes that split into many parts; repeats next to each other, spread out,
// and across parts.
TEST(PairBuffer, CompactGivesTheSortedSetOfThePairsAtEveryThreadCount) {
  std::mt19937_64 random(12);
  const struct {
    const char* what;
    uint64_t count;
    node_t range;  // ids below it
    bool runs;     // each pair repeated next to itself
  } cases[] = {
      {"empty", 0, 1, false},
      {"one pair", 1, 5, false},
      {"one pair, a flood", 300000, 1, false},
      {"few distinct, spread", 300000, 20, false},
      {"few distinct, in runs", 300000, 20, true},
      {"mostly distinct", 300000, 1u << 20, false},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<node_t, node_t>> input;
    for (uint64_t k = 0; k < c.count; ++k) {
      const node_t a = static_cast<node_t>(random() % c.range);
      const node_t b = static_cast<node_t>(random() % c.range);
      for (int copy = 0; copy < (c.runs ? 3 : 1); ++copy) input.emplace_back(a, b);
    }
    const PairSet set(input.begin(), input.end());
    const std::vector<std::pair<node_t, node_t>> expected(set.begin(), set.end());
    for (const unsigned threads : {1u, 3u, 8u}) {
      const ScopedThreads scoped(threads);
      PairBuffer pairs;
      for (const auto& [a, b] : input) pairs.push_back(a, b);
      pairs.Compact();
      EXPECT_EQ(Contents(pairs), expected) << c.what << " at " << threads;
    }
  }
}

// Three records repeated over and over: the list compacts instead of growing
// past twice the size from which it looks for repeats, and keeps every pair.
TEST(PairBuffer, AFloodOfRepeatedRecordsStaysWithinABoundedCapacity) {
  PairBuffer pairs;
  const uint64_t records = 5 * PairBuffer::kCompactFrom;
  for (uint64_t k = 0; k < records; ++k) pairs.push_back(0, static_cast<node_t>(1 + k % 3));
  EXPECT_LE(pairs.capacity(), 2 * PairBuffer::kCompactFrom);
  pairs.Compact();
  EXPECT_EQ(Contents(pairs), (std::vector<std::pair<node_t, node_t>>{{0, 1}, {0, 2}, {0, 3}}));
}

// Distinct pairs, and pairs each stored twice (an edge list of both
// directions), are too few repeats to pay for a compaction: the list grows
// and holds every record.
TEST(PairBuffer, FewRepeatsGrowTheListInsteadOfCompactingIt) {
  for (const uint64_t copies : {1u, 2u}) {
    PairBuffer pairs;
    const uint64_t distinct = PairBuffer::kCompactFrom;
    for (uint64_t copy = 0; copy < copies; ++copy)
      for (uint64_t k = 0; k < distinct + 1000; ++k)
        pairs.push_back(static_cast<node_t>(k >> 10), static_cast<node_t>(k));
    EXPECT_EQ(pairs.size(), copies * (distinct + 1000)) << copies;
  }
}

}  // namespace
