// The two list intersections of the triangle counters and the loop over the
// stored edges, with their work measures, against plainly written versions of
// the same rules and a triangle count by brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "analysis/block_merge.h"
#include "analysis/finger_search.h"
#include "analysis/triangle_count.h"
#include "test_graphs.h"

namespace {

using List = std::vector<node_t>;

struct Counted {
  uint64_t common = 0;
  uint64_t computation = 0;
  bool operator==(const Counted& other) const {
    return common == other.common && computation == other.computation;
  }
};

std::ostream& operator<<(std::ostream& out, const Counted& c) {
  return out << "{common " << c.common << ", computation " << c.computation << "}";
}

Span<node_t> SpanOf(const List& list) { return Span<node_t>(list.data(), list.size()); }

Counted BlockMerge(const List& a, const List& b) {
  Counted counted;
  counted.common = BlockMergeIntersect(SpanOf(a), SpanOf(b), counted.computation);
  return counted;
}

Counted FingerSearch(const List& a, const List& b) {
  Counted counted;
  counted.common = FingerSearchIntersect(SpanOf(a), SpanOf(b), counted.computation);
  return counted;
}

// The block merge's rules with the sixteen pairs of a block step compared one
// by one.
Counted PlainBlockMerge(const List& a, const List& b) {
  Counted counted;
  uint64_t i = 0, j = 0;
  while (i + 4 <= a.size() && j + 4 <= b.size()) {
    for (int x = 0; x < 4; ++x) {
      bool found = false;
      for (int y = 0; y < 4; ++y) found = found || a[i + x] == b[j + y];
      if (found) ++counted.common;
    }
    counted.computation += 4;
    const bool advance_a = a[i + 3] <= b[j + 3];
    const bool advance_b = a[i + 3] >= b[j + 3];
    if (advance_a) i += 4;
    if (advance_b) j += 4;
  }
  for (; i < a.size() && j < b.size(); ++counted.computation) {
    if (a[i] < b[j]) {
      ++i;
    } else if (a[i] > b[j]) {
      ++j;
    } else {
      ++counted.common, ++i, ++j;
    }
  }
  return counted;
}

uint64_t IntersectionSize(const List& a, const List& b) {
  List common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  return common.size();
}

// Strictly ascending, drawn from [base, base + range); a high base makes the
// entries compare differently as signed and as unsigned numbers.
List RandomAscending(std::mt19937_64& random, uint64_t length, node_t base, node_t range) {
  std::vector<bool> taken(range, false);
  length = std::min<uint64_t>(length, range);
  for (uint64_t placed = 0; placed < length;) {
    const node_t v = random() % range;
    if (!taken[v]) taken[v] = true, ++placed;
  }
  List list;
  for (node_t v = 0; v < range; ++v)
    if (taken[v]) list.push_back(base + v);
  return list;
}

List Range(node_t first, node_t last) {
  List list;
  for (node_t v = first; v <= last; ++v) list.push_back(v);
  return list;
}

TEST(BlockMerge, CountsOfTheWorkedExamples) {
  const struct {
    List a, b;
    Counted expected;
  } cases[] = {
      {{1, 2}, {2}, {1, 2}},
      {Range(1, 5), Range(2, 5), {4, 8}},  // one block step and four entry steps
      {Range(1, 16), {2, 9, 16}, {3, 16}},
      {{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 4}},  // one block step exhausts a list
      {{1, 2, 3, 8}, {2, 3, 8, 9}, {3, 4}},
      {{}, Range(1, 9), {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(BlockMerge(c.a, c.b), c.expected);
}

TEST(BlockMerge, MatchesThePlainRulesOnRandomLists) {
  std::mt19937_64 random(5);
  for (int round = 0; round < 20000; ++round) {
    const node_t base = round % 2 == 0 ? 0 : 0xFFFFFF00u;
    const node_t range = 8 + random() % 80;
    const List a = RandomAscending(random, random() % 40, base, range);
    const List b = RandomAscending(random, random() % 40, base, range);
    const Counted counted = BlockMerge(a, b);
    ASSERT_EQ(counted, PlainBlockMerge(a, b)) << "round " << round;
    ASSERT_EQ(counted.common, IntersectionSize(a, b)) << "round " << round;
  }
}

// In-place lists may hold anything; the block step must still agree with the
// plain one and stay inside the lists.
TEST(BlockMerge, MatchesThePlainRulesOnUnsortedListsWithRepeats) {
  std::mt19937_64 random(6);
  for (int round = 0; round < 5000; ++round) {
    List a(random() % 30), b(random() % 30);
    for (node_t& v : a) v = random() % 6;
    for (node_t& v : b) v = random() % 6;
    ASSERT_EQ(BlockMerge(a, b), PlainBlockMerge(a, b)) << "round " << round;
  }
}

TEST(FingerSearch, CountsOfTheWorkedExamples) {
  const struct {
    const char* what;
    List a, b;
    Counted expected;
  } cases[] = {
      {"entry, probes at 1 and 2, bisection at 1", {1, 2, 3}, {3}, {1, 4}},
      {"2 + 8 + 7 for the entries 2, 9, 16", Range(1, 16), {2, 9, 16}, {3, 17}},
      {"the same with the lists exchanged", {2, 9, 16}, Range(1, 16), {3, 17}},
      {"5 found at the last position, 6 beyond it", {5, 6}, Range(1, 5), {1, 7}},
      // 7 costs 7 and moves the finger to the last entry, 8 costs 1 and moves
      // it past the end, and 9 costs 1 and ends the search.
      {"finger past the end", {7, 8, 9}, Range(1, 7), {1, 9}},
      {"entries below and at the finger", {1, 2}, Range(2, 6), {1, 2}},
      {"empty short list", {}, Range(1, 9), {0, 0}},
      {"equal lengths: block merge", {1, 2}, {2, 3}, {1, 2}},
      {"long list exactly twice as long: block merge", {3, 4}, {1, 2, 3, 4}, {2, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(FingerSearch(c.a, c.b), c.expected) << c.what;
}

TEST(FingerSearch, FindsTheIntersectionOnRandomLists) {
  std::mt19937_64 random(8);
  for (int round = 0; round < 20000; ++round) {
    const node_t base = round % 2 == 0 ? 0 : 0xFFFFF000u;
    const node_t range = 8 + random() % 400;
    const List a = RandomAscending(random, random() % 12, base, range);
    const List b = RandomAscending(random, random() % 200, base, range);
    const Counted counted = FingerSearch(a, b);
    ASSERT_EQ(counted.common, IntersectionSize(a, b)) << "round " << round;
    const uint64_t s = std::min(a.size(), b.size()), l = std::max(a.size(), b.size());
    if (2 * s >= l) {
      ASSERT_EQ(counted, BlockMerge(a.size() > b.size() ? b : a, a.size() > b.size() ? a : b));
    } else {
      // An entry costs 1, and at most log2(l) + 1 probes and as many bisection steps.
      const uint64_t log2_l = 63 - __builtin_clzll(l);
      ASSERT_LE(counted.computation, s * (3 + 2 * log2_l)) << "round " << round;
    }
  }
}

TEST(FingerSearch, UnsortedListsWithRepeatsStayInside) {
  std::mt19937_64 random(9);
  for (int round = 0; round < 5000; ++round) {
    List short_list(random() % 6), long_list(random() % 40);
    for (node_t& v : short_list) v = random() % 8;
    for (node_t& v : long_list) v = random() % 8;
    if (short_list.size() > long_list.size()) std::swap(short_list, long_list);
    const Counted counted = FingerSearch(short_list, long_list);
    if (2 * short_list.size() >= long_list.size()) {
      ASSERT_EQ(counted, BlockMerge(short_list, long_list));
    } else {
      ASSERT_LE(counted.common, short_list.size());
    }
  }
}

TEST(CountTriangles, EveryIntersectionCountsEveryTriangleOnce) {
  std::mt19937_64 random(11);
  for (int round = 0; round < 200; ++round) {
    const node_t nodes = 1 + random() % 70;
    const uint64_t edges = random() % (nodes * (round % 4 == 0 ? 12 : 3) + 1);
    const Lists lists = OrientedLists(nodes, RandomEdges(random, nodes, edges, round % 2 == 1));
    const InMemoryGraph graph = FromLists(lists);
    // The commands' kernels against one plain intersection per stored edge.
    uint64_t plain_computation = 0, finger_computation = 0;
    for (node_t i = 0; i < nodes; ++i)
      for (const node_t n : lists[i]) {
        plain_computation += PlainBlockMerge(lists[i], lists[n]).computation;
        FingerSearchIntersect(SpanOf(lists[i]), SpanOf(lists[n]), finger_computation);
      }
    const uint64_t expected = BruteForceTriangles(nodes, lists);
    const TriangleCount by_merge = CountTrianglesByMerge(graph);
    const TriangleCount by_finger = CountTrianglesByFingerSearch(graph);
    ASSERT_EQ(by_merge.triangles, expected) << "round " << round;
    ASSERT_EQ(by_finger.triangles, expected) << "round " << round;
    ASSERT_EQ(by_merge.computation, plain_computation) << "round " << round;
    ASSERT_EQ(by_finger.computation, finger_computation) << "round " << round;
  }
}

}  // namespace
