// The peel's buckets in blocks against one growable array per degree written
// out plainly, under seeded random removals and lowerings, at every block size;
// and the block size chosen for a node count.
#include "analysis/degree_buckets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "test_graphs.h"

namespace {

using Values = std::vector<node_t>;

// A std::vector per degree up to `last`: appended at the back, taken from the
// back, an entry removed by moving the back entry into its slot.
class PlainBuckets {
 public:
  PlainBuckets(const Values& degrees, node_t last)
      : last_(last), degree_(degrees), removed_(degrees.size(), false), buckets_(last + 1) {
    for (node_t x = 0; x < degrees.size(); ++x)
      if (degrees[x] <= last) buckets_[degrees[x]].push_back(x);
  }

  bool Empty(node_t d) const { return buckets_[d].empty(); }
  bool Removed(node_t x) const { return removed_[x]; }
  node_t Degree(node_t x) const { return degree_[x]; }

  node_t TakeBack(node_t d) {
    const node_t x = buckets_[d].back();
    buckets_[d].pop_back();
    removed_[x] = true;
    return x;
  }

  void Lower(node_t x) {
    const node_t d = degree_[x]--;
    if (d <= last_) {
      Values& bucket = buckets_[d];
      *std::find(bucket.begin(), bucket.end(), x) = bucket.back();
      bucket.pop_back();
    }
    if (d - 1 <= last_) buckets_[d - 1].push_back(x);
  }

 private:
  node_t last_;
  Values degree_;
  std::vector<bool> removed_;
  std::vector<Values> buckets_;
};

// Lists whose degrees are the given ones; the buckets read nothing else.
InMemoryGraph GraphOfDegrees(const Values& degrees) {
  Lists lists;
  for (const node_t d : degrees) lists.emplace_back(d, 0);
  return FromLists(lists);
}

TEST(DegreeBuckets, BehaveAsAGrowableArrayPerDegreeAtEveryBlockSize) {
  std::mt19937_64 random(2027);
  for (int round = 0; round < 60; ++round) {
    const unsigned shift = round % 5;
    const node_t nodes = 1 + random() % 1500;
    // Many nodes of a few small degrees, for long chains with ties, and some
    // of large ones.
    Values degrees(nodes);
    for (node_t& d : degrees) d = random() % 4 == 0 ? random() % nodes : random() % 6;
    const node_t max_degree = *std::max_element(degrees.begin(), degrees.end());
    const node_t last = round % 3 == 0 ? max_degree / 2 : max_degree;
    const uint64_t entries = std::accumulate(degrees.begin(), degrees.end(), uint64_t{0});
    DegreeBuckets buckets(GraphOfDegrees(degrees), last, entries, shift);
    PlainBuckets plain(degrees, last);
    for (int op = 0; op < 4000; ++op) {
      if (random() % 3 == 0) {
        const node_t d = random() % (last + 1);
        ASSERT_EQ(buckets.Empty(d), plain.Empty(d)) << "round " << round;
        if (!plain.Empty(d)) {
          ASSERT_EQ(buckets.TakeBack(d), plain.TakeBack(d)) << "round " << round;
        }
      } else {
        const node_t x = random() % nodes;
        if (plain.Removed(x) || plain.Degree(x) == 0) continue;
        ASSERT_FALSE(buckets.Removed(x));
        ASSERT_EQ(buckets.Degree(x), plain.Degree(x));
        buckets.Lower(x, plain.Degree(x));
        plain.Lower(x);
      }
    }
    // Emptied from the smallest degree up, the arrays give their whole order.
    for (node_t d = 0; d <= last; ++d)
      while (!plain.Empty(d))
        ASSERT_EQ(buckets.TakeBack(d), plain.TakeBack(d)) << "round " << round;
    for (node_t d = 0; d <= last; ++d) ASSERT_TRUE(buckets.Empty(d)) << "round " << round;
  }
}

// Blocks of 16 slots unless the slot indices of the pool would not fit in 32
// bits: only a node count within a block per degree of 2^32.
TEST(DegreeBuckets, BlockShiftKeepsThePoolsSlotIndicesIn32Bits) {
  const struct {
    node_t nodes, last;
    uint64_t entries;
    unsigned shift;
  } cases[] = {
      {1 << 20, 1386, 33554432, 4},
      {0xFFFFFFF0, 0, 0, 4},
      {0xFFFFFFF1, 0, 0, 3},
      {0xFFFFFFF0, 5, 100, 1},
      {0xFFFFFF00, 5, 100, 4},
      {0xFFFFFFFF, 0, 0, 0},
      {0, 0, 0, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DegreeBuckets::BlockShift(c.nodes, c.last, c.entries), c.shift)
        << c.nodes << " " << c.last << " " << c.entries;
}

}  // namespace
