// --compact's renumbering against its plain oracle (a std::set of the ids
// that occur, ranked), dense ids (the bitmap) and sparse ones (the sorted
// list), with self-loops whose ids keep a number, at one thread and at three.
#include "graph/compact_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "scoped_threads.h"

namespace {

using Pairs = std::vector<std::pair<node_t, node_t>>;

struct Compacted {
  Pairs pairs;  // sorted: their order does not matter
  std::vector<node_t> originals;
  bool operator==(const Compacted& o) const { return pairs == o.pairs && originals == o.originals; }
};

Compacted ByOracle(const Pairs& pairs) {
  std::set<node_t> ids;
  for (const auto& [u, v] : pairs) ids.insert({u, v});
  const std::vector<node_t> originals(ids.begin(), ids.end());
  const auto rank = [&](node_t id) {
    return static_cast<node_t>(std::lower_bound(originals.begin(), originals.end(), id) -
                               originals.begin());
  };
  Compacted result{{}, originals};
  for (const auto& [u, v] : pairs)
    if (u != v) result.pairs.emplace_back(rank(u), rank(v));
  std::sort(result.pairs.begin(), result.pairs.end());
  return result;
}

Compacted ByKernel(const Pairs& pairs) {
  PairBuffer buffer;
  uint64_t largest = 0;
  bool loops = false;
  for (const auto& [u, v] : pairs) {
    buffer.push_back(u, v);
    largest = std::max<uint64_t>(largest, std::max(u, v));
    loops = loops || u == v;
  }
  Compacted result{{}, CompactIds(buffer, largest, loops)};
  for (const auto& [u, v] : buffer) result.pairs.emplace_back(u, v);
  std::sort(result.pairs.begin(), result.pairs.end());
  return result;
}

TEST(CompactIds, RanksTheIdsThatOccurAsItsOracleAtEveryThreadCount) {
  std::mt19937 random(19);
  const struct {
    const char* what;
    uint64_t pairs;
    node_t largest;
  } cases[] = {
      {"none", 0, 0},
      {"one id, a self-loop", 1, 0},
      {"dense", 300000, 5000},
      {"dense, 1-based", 2000, 64},
      {"sparse", 20000, 4000000000u},
      {"a huge id in a tiny list", 3, 4294967294u},
  };
  for (const auto& c : cases) {
    std::uniform_int_distribution<node_t> id(c.largest == 64 ? 1 : 0, c.largest);
    Pairs pairs;
    for (uint64_t k = 0; k < c.pairs; ++k) {
      const node_t u = id(random);
      // Now and then a self-loop, alone or on an id that occurs nowhere else.
      pairs.emplace_back(u, k % 37 == 0 ? u : id(random));
    }
    if (c.pairs == 3) pairs = {{4294967294u, 7}, {9, 9}, {7, 0}};
    const Compacted expected = ByOracle(pairs);
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      EXPECT_EQ(ByKernel(pairs), expected) << c.what << ", threads " << threads;
    }
  }
}

}  // namespace
