// The parallel steps of util/ against plain sequential loops, at one thread
// and at three, and called from inside a parallel region, where they run on
// the calling thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "scoped_threads.h"
#include "util/counting_scatter.h"
#include "util/exclusive_scan.h"
#include "util/first_index_where.h"
#include "util/for_each_block.h"
#include "util/parallel.h"
#include "util/radix_sort_by_key.h"

namespace {

// The scan, scatter and sort tests draw random input from fixed seeds, get the expected result
// from a plain loop or std::stable_sort, and want exactly that from the step; the block and search
// tests mark indices instead. For the scatter, RandomItems makes the input, PlainScatter the
// expected order and bucket ends, and Scatter drives the step itself. One generator runs on
// through the loops of a test, so each combination gets fresh values and its expected result must
// be worked out inside the loop.
constexpr unsigned kThreadCounts[] = {1, 3};
// Empty, tiny, and past the grains where the steps start threads.
constexpr uint64_t kSizes[] = {0, 1, 7, 5000, 300000};

TEST(ThreadsFor, AThreadPerGrainUpToTheThreadCountAndOneInsideARegion) {
  const ScopedThreads scoped(3);
  struct Case {
    uint64_t items, grain;
    unsigned threads;
  };
  // The count is items / grain rounded down, held between 1 and the limit of 3: 19 items at grain
  // 10 give 1, 20 give 2, and 1000 would give 100 but stop at 3.
  for (const Case& c : {Case{0, 10, 1}, Case{19, 10, 1}, Case{20, 10, 2}, Case{1000, 10, 3}})
    EXPECT_EQ(ThreadsFor(c.items, c.grain), c.threads) << c.items << " items, grain " << c.grain;
  unsigned inside = 0;
#pragma omp parallel num_threads(2)
#pragma omp single
  // One thread runs the single block and the region ends before the check, so the plain variable
  // has one writer. The same 1000 items gave 3 threads outside a region.
  inside = ThreadsFor(1000, 10);
  EXPECT_EQ(inside, 1u);
}

TEST(ExclusiveScan, GivesTheSumsBeforeEachValueAndTheTotalAtOneThreadAndAtThree) {
  std::mt19937_64 random(1);
  for (const unsigned threads : kThreadCounts) {
    const ScopedThreads scoped(threads);
    for (const uint64_t n : kSizes) {
      std::vector<uint32_t> values(n);
      for (uint32_t& value : values) value = static_cast<uint32_t>(random() % 100);
      std::vector<uint32_t> expected(n);
      uint32_t sum = 0;
      // std::exchange stores the new sum and returns the old one, so values 3, 5, 2 give 0, 3, 8
      // and leave the total 10 in sum.
      for (uint64_t k = 0; k < n; ++k) expected[k] = std::exchange(sum, sum + values[k]);
      EXPECT_EQ(ExclusiveScan(values.data(), n), sum) << n << " values, " << threads << " threads";
      // The scan works in place: after the call, values holds the sums, which is why expected is
      // filled first.
      EXPECT_EQ(values, expected) << n << " values, " << threads << " threads";
    }
  }
}

// Items give none, one or two values in any of `buckets` buckets; the plain
// scatter is a stable sort of the values by bucket.
struct Emitted {
  uint64_t bucket;
  uint32_t value;
};
using Items = std::vector<std::vector<Emitted>>;

// Since v counts down, an item with two values gives 2k + 2 and then 2k + 1: item 3 gives 8, then
// 7. No value occurs twice in the whole input, so a value out of place or a swapped pair shows.
Items RandomItems(std::mt19937_64& random, uint64_t n, uint64_t buckets) {
  Items items(n);
  for (uint64_t k = 0; k < n; ++k)
    for (uint64_t v = random() % 3; v > 0; --v)
      items[k].push_back({random() % buckets, static_cast<uint32_t>(k * 2 + v)});
  return items;
}

std::vector<uint32_t> PlainScatter(const Items& items, uint64_t buckets,
                                   std::vector<uint64_t>& ends) {
  std::vector<Emitted> all;
  for (const auto& values : items) all.insert(all.end(), values.begin(), values.end());
  std::stable_sort(all.begin(), all.end(),
                   [](const Emitted& a, const Emitted& b) { return a.bucket < b.bucket; });
  std::vector<uint32_t> to;
  ends.assign(buckets, 0);
  for (const Emitted& e : all) {
    to.push_back(e.value);
    ++ends[e.bucket];
  }
  // Turns counts into end positions: counts 2, 0, 3 become 2, 2, 5. An empty bucket ends where it
  // begins.
  for (uint64_t b = 1; b < buckets; ++b) ends[b] += ends[b - 1];
  return to;
}

std::vector<uint32_t> Scatter(const Items& items, ScatterBuckets<uint64_t>& scatter) {
  uint64_t total = 0;
  for (const auto& values : items) total += values.size();
  // The target is sized before the scatter, which gets only a bare pointer to write through.
  std::vector<uint32_t> to(total);
  // The callback only reads items[k], so it puts the same values in the same order however often
  // and on whichever thread it is called for k.
  scatter.Scatter(items.size(), to.data(), [&](uint64_t k, const auto& put) {
    for (const Emitted& e : items[k]) put(e.bucket, e.value);
  });
  return to;
}

TEST(ScatterBuckets, PlacesLikeAStableSortByBucketAtOneThreadAndAtThree) {
  std::mt19937_64 random(2);
  for (const unsigned threads : kThreadCounts) {
    const ScopedThreads scoped(threads);
    for (const uint64_t n : kSizes) {
      for (const uint64_t buckets : {1ull, 5ull, 2048ull}) {
        const Items items = RandomItems(random, n, buckets);
        std::vector<uint64_t> ends;
        const std::vector<uint32_t> expected = PlainScatter(items, buckets, ends);
        ScatterBuckets<uint64_t> scatter(buckets, threads);
        EXPECT_EQ(Scatter(items, scatter), expected) << n << " items, " << buckets << " buckets";
        for (uint64_t b = 0; b < buckets; ++b) {
          // A bucket begins where the one before it ends, so the ends alone are enough to check
          // both bounds.
          EXPECT_EQ(scatter.Begin(b), b == 0 ? 0 : ends[b - 1]) << "bucket " << b;
          EXPECT_EQ(scatter.End(b), ends[b]) << "bucket " << b;
        }
        EXPECT_EQ(scatter.Total(), expected.size());
      }
    }
  }
}

TEST(ScatterBuckets, InsideAParallelRegionRunsOnTheCallingThreadAlone) {
  std::mt19937_64 random(3);
  const ScopedThreads scoped(3);
  const Items items = RandomItems(random, 300000, 64);
  std::vector<uint64_t> ends;
  const std::vector<uint32_t> expected = PlainScatter(items, 64, ends);
  std::vector<uint32_t> got;
  // Built outside the region for three threads but used inside it, so the result must not depend
  // on both seeing the same thread count.
  ScatterBuckets<uint64_t> scatter(64, 3);
#pragma omp parallel num_threads(2)
#pragma omp single
  got = Scatter(items, scatter);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(scatter.End(63), expected.size());
}

// Keys of every width up to 64 bits: the sort must be std::stable_sort's,
// equal keys keeping their order (the items carry their first place).
TEST(RadixSortByKey, SortsLikeAStableSortAtEveryWidthAtOneThreadAndAtThree) {
  std::mt19937_64 random(4);
  using Item = std::pair<uint64_t, uint64_t>;  // key, first place
  for (const unsigned threads : kThreadCounts) {
    const ScopedThreads scoped(threads);
    for (const unsigned bits : {0u, 3u, 11u, 12u, 33u, 64u}) {
      for (const uint64_t n : kSizes) {
        std::vector<Item> items(n), scratch(n);
        // Shifting a 64-bit value by 64 is undefined, so that width takes its mask directly. Width
        // 0 gives mask 0: all keys are equal and the input order must come back unchanged.
        const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
        // About one key in four is cut to its lowest two bits, so the keys 0 to 3 repeat often and
        // stability is put to the test.
        for (uint64_t k = 0; k < n; ++k) items[k] = {random() & mask & (random() % 4 ? ~0u : 3), k};
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Item& a, const Item& b) { return a.first < b.first; });
        const Item* sorted = RadixSortByKey(items.data(), scratch.data(), n, bits,
                                            [](const Item& item) { return item.first; });
        // The result may end up in either buffer. This assertion stops the test before an unknown
        // pointer is read below.
        ASSERT_TRUE(sorted == items.data() || sorted == scratch.data());
        // Whole pairs are compared, so equal keys in the wrong order fail by their first places.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sorted))
            << threads << " threads, " << bits << " bits, " << n << " items";
      }
    }
  }
}

TEST(ForEachBlock, VisitsEveryItemOnceInTheBlockOfItsNumberAtOneThreadAndAtThree) {
  constexpr uint64_t kBlock = 1000;
  for (const unsigned threads : kThreadCounts) {
    const ScopedThreads scoped(threads);
    for (const uint64_t n : kSizes) {
      std::vector<uint64_t> block_of(n, ~uint64_t{0});
      ForEachBlock(n, kBlock, [&](uint64_t b, uint64_t begin, uint64_t end) {
        // The first visit stores the block number, a second one stores n. An item's right block
        // number is below n, so both a repeated item and a skipped one, still all ones, fail the
        // check below; item 2500 must hold 2.
        for (uint64_t i = begin; i < end; ++i) block_of[i] = block_of[i] == ~uint64_t{0} ? b : n;
      });
      for (uint64_t i = 0; i < n; ++i)
        ASSERT_EQ(block_of[i], i / kBlock) << "item " << i << " of " << n << ", " << threads;
    }
  }
}

// Hits anywhere: none, the first index, the last, both sides of a block's
// edge, and several (the lowest wins).
TEST(FirstIndexWhere, FindsTheLowestHitAtOneThreadAndAtThree) {
  // Five full blocks and a last one of 17 indices, so the search also meets a short block.
  constexpr uint64_t kN = 5 * grain::kSearchBlock + 17;
  const std::vector<std::vector<uint64_t>> cases = {
      {},
      {0},
      {kN - 1},
      {grain::kSearchBlock - 1},
      {grain::kSearchBlock},
      {3 * grain::kSearchBlock + 5, grain::kSearchBlock + 2, kN - 1},
  };
  for (const unsigned threads : kThreadCounts) {
    const ScopedThreads scoped(threads);
    for (const auto& hits : cases) {
      std::vector<bool> hit(kN, false);
      for (const uint64_t k : hits) hit[k] = true;
      // Without a hit the answer is the size itself, one past the last index.
      const uint64_t expected = hits.empty() ? kN : *std::min_element(hits.begin(), hits.end());
      EXPECT_EQ(FirstIndexWhere(kN, [&](uint64_t k) { return hit[k]; }), expected)
          << threads << " threads, first hit " << expected;
    }
    // With no indices the answer is again the size, 0, even though the predicate would accept
    // anything.
    EXPECT_EQ(FirstIndexWhere(0, [](uint64_t) { return true; }), 0u);
  }
}

TEST(FirstIndexWhere, OnOneThreadStopsAtTheHit) {
  const ScopedThreads scoped(1);
  // A plain counter will do because the search runs on one thread. Indices 0 to 3 are tested, four
  // calls out of 1048576.
  uint64_t tested = 0;
  EXPECT_EQ(FirstIndexWhere(1 << 20,
                            [&](uint64_t k) {
                              ++tested;
                              return k == 3;
                            }),
            3u);
  EXPECT_EQ(tested, 4u);
}

}  // namespace
