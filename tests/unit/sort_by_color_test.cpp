// The in-place counting sort of edge records against a comparison sort.
#include "drawing/sort_by_color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "util/parallel.h"

namespace {

std::tuple<int, node_t, node_t> Key(const edge_info_t& r) { return {r.color, r.source, r.target}; }

bool ByFullKey(const edge_info_t& a, const edge_info_t& b) { return Key(a) < Key(b); }

std::vector<edge_info_t> RandomRecords(size_t count, int colors, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<edge_info_t> records(count);
  for (edge_info_t& r : records)
    r = {static_cast<node_t>(random() % 50), static_cast<node_t>(random()),
         static_cast<uint8_t>(255 - random() % colors)};
  return records;
}

// The plain cycle-leader sort: the record in hand is swapped into the first
// unsettled slot of its colour's bucket until one of the slot's own colour
// turns up. Its order of equal colours is the bytes of edge_info.dat.
std::vector<edge_info_t> PlainCycleSort(std::vector<edge_info_t> records) {
  uint64_t next[256] = {}, end[256];
  for (const edge_info_t& r : records) ++next[r.color];
  uint64_t start = 0;
  for (int c = 0; c < 256; ++c) {
    end[c] = start + next[c];
    next[c] = start;
    start = end[c];
  }
  for (int c = 0; c < 256; ++c)
    while (next[c] < end[c]) {
      edge_info_t carried = records[next[c]];
      while (carried.color != c) std::swap(carried, records[next[carried.color]++]);
      records[next[c]++] = carried;
    }
  return records;
}

TEST(SortByColor, GivesAnOutcomeOfTheComparisonSort) {
  const struct {
    const char* what;
    std::vector<edge_info_t> records;
  } cases[] = {
      {"no records", {}},
      {"one record", RandomRecords(1, 256, 1)},
      {"one colour", RandomRecords(500, 1, 2)},
      {"two colours", RandomRecords(500, 2, 3)},
      {"every colour", RandomRecords(20000, 256, 4)},
      {"reversed",
       [] {
         auto r = RandomRecords(3000, 256, 5);
         std::sort(r.begin(), r.end(), [](auto& a, auto& b) { return a.color > b.color; });
         return r;
       }()},
  };
  for (const auto& c : cases) {
    std::vector<edge_info_t> sorted = c.records;
    SortByColor(sorted.data(), sorted.size());
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](auto& a, auto& b) {
      return a.color < b.color;
    })) << c.what;
    // The same records: equal once ties are broken by the other fields.
    std::vector<edge_info_t> expected = c.records;
    std::sort(expected.begin(), expected.end(), ByFullKey);
    std::sort(sorted.begin(), sorted.end(), ByFullKey);
    ASSERT_EQ(sorted.size(), expected.size()) << c.what;
    for (size_t i = 0; i < sorted.size(); ++i)
      ASSERT_EQ(Key(sorted[i]), Key(expected[i])) << c.what;
  }
}

TEST(SortByColor, LeavesEqualColoursInThePlainCycleSortsOrder) {
  const struct {
    const char* what;
    std::vector<edge_info_t> records;
  } cases[] = {
      {"one record", RandomRecords(1, 256, 11)},       {"one colour", RandomRecords(500, 1, 12)},
      {"two colours", RandomRecords(5000, 2, 13)},     {"few colours", RandomRecords(20000, 5, 14)},
      {"every colour", RandomRecords(50000, 256, 15)},
  };
  for (const auto& c : cases) {
    std::vector<edge_info_t> sorted = c.records;
    SortByColor(sorted.data(), sorted.size());
    const std::vector<edge_info_t> expected = PlainCycleSort(c.records);
    for (size_t i = 0; i < sorted.size(); ++i)
      ASSERT_EQ(Key(sorted[i]), Key(expected[i])) << c.what << " at " << i;
  }
}

TEST(SortByColor, SameInputSameOrder) {
  std::vector<edge_info_t> a = RandomRecords(5000, 8, 9), b = a;
  SortByColor(a.data(), a.size());
  SortByColor(b.data(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(Key(a[i]), Key(b[i]));
}

// The colours are counted on the threads; the order of the records is the
// one the plain count gives.
TEST(SortByColor, SameOrderAtEveryThreadCount) {
  const std::vector<edge_info_t> records = RandomRecords(300000, 200, 10);
  std::vector<edge_info_t> expected = records;
  const unsigned saved = ThreadCount();
  SetThreadCount(1);
  SortByColor(expected.data(), expected.size());
  for (const unsigned threads : {2u, 3u, 8u}) {
    SetThreadCount(threads);
    std::vector<edge_info_t> sorted = records;
    SortByColor(sorted.data(), sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
      ASSERT_EQ(Key(sorted[i]), Key(expected[i])) << i << " at " << threads;
  }
  SetThreadCount(saved);
}

}  // namespace
