/*
 * Tests how edge records become a graph, and the helpers on that path. Small cases pin down lists,
 * format names and error texts by hand, while the radix sort and the list builders run on seeded
 * random input against std::sort and a plain sort of pairs. Those comparisons repeat at each count
 * in kThreadCounts, because the result must not depend on how the work is split. Normalise goes
 * through EdgeListBuilder, which drops self-loops; BuildDistinctLists and BuildGraphFromPairs take
 * pairs directly and keep them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "formats/edge_list.h"
#include "graph/build_from_pairs.h"
#include "graph/memory_limit.h"
#include "graph/radix_sort.h"
#include "scoped_threads.h"
#include "test_graphs.h"
#include "util/parallel.h"

namespace {

std::unique_ptr<Graph> Normalise(const std::vector<std::pair<uint64_t, uint64_t>>& records,
                                 int options) {
  EdgeListBuilder builder(options);
  for (const auto& [u, v] : records) builder.Add(u, v);
  return builder.Build();
}

TEST(InMemoryGraph, ChecksNodeIndices) {
  // Empty lists repeat an offset: nodes 1 and 2 both start and end at 2. Four nodes take five
  // offsets, so index 4 is valid in the offsets but not as a node, and degree(4) must be refused.
  const InMemoryGraph graph = FromLists({{1, 2}, {}, {}, {1}});
  EXPECT_EQ(graph.size(), 4u);
  EXPECT_EQ(std::vector<edge_t>(graph.offset_data().begin(), graph.offset_data().end()),
            (std::vector<edge_t>{0, 2, 2, 2, 3}));
  EXPECT_EQ(graph.degree(3), 1u);
  EXPECT_EQ(graph.edges(), 3u);
  try {
    graph.degree(4);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "4 < 4: i < size()\nstandard input: a list names node 4, but the graph has 4 nodes; "
              "the file is damaged, write it again from the graph's source");
  }
  EXPECT_THROW(graph.neighs(4), std::runtime_error);
}

TEST(EdgeListNormalisation, WorkedExampleInBothForms) {
  // The self-loop at 1 goes, and (0, 1) and (1, 0) become one edge. Without BIDIRECTIONAL an edge
  // stands only in the list of its smaller end, so (2, 0) and (2, 1) put 2 in the lists of 0 and
  // 1; with it, both ends list each other.
  const std::vector<std::pair<uint64_t, uint64_t>> records = {
      {2, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 1}};
  EXPECT_EQ(ListsOf(*Normalise(records, 0)), (Lists{{1, 2}, {2}, {}}));
  EXPECT_EQ(ListsOf(*Normalise(records, GraphReadOptions::BIDIRECTIONAL)),
            (Lists{{1, 2}, {0, 2}, {0, 1}}));
}

TEST(EdgeListNormalisation, EdgeCases) {
  EXPECT_EQ(ListsOf(*Normalise({}, 0)), (Lists{{}}));
  // Self-loops do not raise the node count: id 3 leaves one list, not four.
  EXPECT_EQ(ListsOf(*Normalise({{3, 3}, {0, 0}}, 0)), (Lists{{}}));
  EXPECT_EQ(ListsOf(*Normalise({{1, 2}, {2, 1}, {1, 2}}, 0)), (Lists{{}, {2}, {}}));
  // The largest id in an edge sets the count, so 7 gives eight lists, the unused ids included.
  EXPECT_EQ(ListsOf(*Normalise({{5, 7}}, 0)), (Lists{{}, {}, {}, {}, {}, {7}, {}, {}}));
  for (int options : {0, GraphReadOptions::BIDIRECTIONAL})
    EXPECT_EQ(ListsOf(*Normalise({{3, 1}}, options)), ListsOf(*Normalise({{1, 3}}, options)));
}

TEST(EdgeListNormalisation, RefusesIdsWhoseNodeCountDoesNotFit) {
  try {
    Normalise({{0, 4294967295ull}}, 0);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Node id too large: 4294967295 (ids must be at most 4294967294)");
  }
  // Ids of self-loops are checked too, although the loops are dropped. Cut to 32 bits, 2^40 would
  // be 0 and pass unnoticed.
  EXPECT_THROW(Normalise({{1ull << 40, 1ull << 40}}, 0), std::runtime_error);
}

TEST(FormatDetection, FirstKeyInAscendingOrderThatEndsTheName) {
  // Keys are matched as bare endings, without a dot, so "model" is el and "cabin" is bin. "g.bel"
  // ends in both bel and el, and the map's order puts bel first. A .gz ending is looked through
  // for input only.
  const std::map<std::string, int> formats = {{"bel", 0}, {"bin", 0}, {"el", 0},
                                              {"nde", 0}, {"oly", 0}, {"tsv", 0}};
  const struct {
    const char* name;
    bool input;
    const char* format;
  } cases[] = {{"g.el", true, "el"},    {"g.bel", true, "bel"},
               {"model", true, "el"},   {"cabin", true, "bin"},
               {"g.tsv", true, "tsv"},  {"g.txt", true, ""},
               {"", true, ""},          {"g.EL", true, ""},
               {"g.el.gz", true, "el"}, {"g.bin.gz", true, "bin"},
               {"g.el.gz", false, ""},  {"g.nde", false, "nde"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatFromFileName(c.name, formats, c.input), c.format) << c.name;
}

}  // namespace

namespace {
TEST(MemoryLimit, NodeArraysBeyondMemoryAreRefusedWithAMessage) {
  try {
    // 2^62 nodes at 8 bytes are 2^65 bytes, which wraps to 0 in 64 bits; the message gives the
    // largest 64-bit value instead.
    CheckNodeArraysFit(uint64_t{1} << 62, 8);
    FAIL() << "2^62 nodes passed";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "A graph of 4611686018427387904 nodes needs over 18446744073709551615 bytes", 0),
              0u)
        << e.what();
  }
  EXPECT_NO_THROW(CheckNodeArraysFit(1000, 8));
}
}  // namespace

namespace {

constexpr unsigned kThreadCounts[] = {1, 3, 8};

// Sizes around the switch to a comparison sort (256 keys) and past the
// switch to threads (64 Ki keys a thread); widths of one pass, of several,
// of uneven digits and of the whole key.
TEST(RadixSort, SortsLikeStdSortAtEveryWidthAndThreadCount) {
  std::mt19937_64 random(11);
  for (const unsigned threads : kThreadCounts) {
    const ScopedThreads scoped(threads);
    for (const unsigned bits : {0u, 1u, 7u, 11u, 12u, 22u, 30u, 32u}) {
      for (const uint64_t n : {0ull, 1ull, 255ull, 256ull, 5000ull, 300000ull}) {
        std::vector<uint32_t> keys(n), scratch(n);
        // The mask keeps keys below 2^bits, as RadixSort is told; at 0 bits all keys are 0. The
        // 64-bit 1 is needed for the shift by 32.
        for (uint32_t& key : keys) key = static_cast<uint32_t>(random() & ((1ull << bits) - 1));
        std::vector<uint32_t> expected = keys;
        std::sort(expected.begin(), expected.end());
        // The sorted keys may end up in either array, so the expected order is taken from a copy
        // beforehand.
        const uint32_t* sorted = RadixSort(keys.data(), scratch.data(), n, bits);
        ASSERT_TRUE(sorted == keys.data() || sorted == scratch.data());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sorted))
            << threads << " threads, " << bits << " bits, " << n << " keys";
      }
    }
  }
}

// Seeded pair lists: uniform, skewed (a few hubs) and a star whose centre's
// bucket outweighs the rest; ids of up to 22 bits, where a source's bucket
// takes 12 of them. Pairs in either order and self-loops, as BuildDistinctLists
// accepts any.
struct PairCase {
  const char* name;
  node_t nodes;
  uint64_t records;
  enum { kUniform, kSkewed, kStar } shape;
};
constexpr PairCase kPairCases[] = {
    {"tiny uniform", 7, 40, PairCase::kUniform},
    {"small skewed", 300, 3000, PairCase::kSkewed},
    {"uniform", 5000, 200000, PairCase::kUniform},
    {"skewed", 70000, 300000, PairCase::kSkewed},
    {"star", 1000, 250000, PairCase::kStar},
    {"wide ids", (node_t{1} << 21) + 3, 150000, PairCase::kUniform},
};

Edges CasePairs(const PairCase& c, std::mt19937_64& random) {
  if (c.shape != PairCase::kStar)
    return RandomEdges(random, c.nodes, c.records, c.shape == PairCase::kSkewed);
  Edges pairs;
  for (uint64_t k = 0; k < c.records; ++k) {
    // Leaf 0 is possible and gives a self-loop at the centre. Even records start at the centre and
    // odd ones at the leaf, and 250000 records over 1000 leaves repeat many pairs.
    const node_t leaf = static_cast<node_t>(random() % c.nodes);
    pairs.emplace_back(k % 2 ? leaf : 0, k % 2 ? 0 : leaf);
  }
  return pairs;
}

// The plain build: every entry (and with both_ways its reverse) as a pair,
// sorted without repeats, each list in the order of the sorted pairs.
Lists SortedPairLists(node_t nodes, const Edges& pairs, bool both_ways) {
  Edges entries = pairs;
  // The loop reads pairs while entries grows; a self-loop's reverse equals itself and falls to
  // unique below.
  if (both_ways)
    for (const auto& [s, t] : pairs) entries.emplace_back(t, s);
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  Lists lists(nodes);
  for (const auto& [s, t] : entries) lists[s].push_back(t);
  return lists;
}

void FillPairs(const Edges& edges, PairBuffer& pairs) {
  for (const auto& [s, t] : edges) pairs.push_back(s, t);
}

TEST(SortedLists, RadixSortGivesTheListsOfTheSortedPairListAtEveryThreadCount) {
  std::mt19937_64 random(5);
  for (const PairCase& c : kPairCases) {
    const Edges edges = CasePairs(c, random);
    for (const bool both_ways : {false, true}) {
      const Lists expected = SortedPairLists(c.nodes, edges, both_ways);
      for (const unsigned threads : kThreadCounts) {
        const ScopedThreads scoped(threads);
        PairBuffer pairs;
        FillPairs(edges, pairs);
        InMemoryGraph graph;
        BuildDistinctLists(pairs, both_ways, c.nodes, graph);
        EXPECT_EQ(pairs.size(), 0u);
        ASSERT_EQ(ListsOf(graph), expected)
            << c.name << ", both_ways " << both_ways << ", " << threads << " threads";
        // Repeats must be cut off the end of the targets, not just left out of the offsets.
        EXPECT_EQ(graph.targets_.size(), graph.offsets_.back());
      }
    }
  }
}

// Many small random lists through the whole build, ids from the pairs.
TEST(SortedLists, BuildGraphFromPairsGivesTheListsOfTheSortedPairList) {
  std::mt19937_64 random(7);
  for (const unsigned threads : kThreadCounts) {
    const ScopedThreads scoped(threads);
    for (int round = 0; round < 100; ++round) {
      const uint64_t nodes = 1 + random() % 50, records = random() % 400;
      const bool both_ways = round % 2 == 1;
      Edges edges;
      uint64_t max_id = 0;
      for (uint64_t k = 0; k < records; ++k) {
        edges.emplace_back(random() % nodes, random() % nodes);
        // The build makes max_id + 1 lists, so ids below `nodes` but above the largest one drawn
        // get none. With no records max_id stays 0 and one empty list is expected.
        max_id = std::max<uint64_t>(max_id, std::max(edges.back().first, edges.back().second));
      }
      PairBuffer pairs;
      FillPairs(edges, pairs);
      const auto fast = BuildGraphFromPairs(pairs, both_ways, max_id, "Cleaning adj lists");
      ASSERT_EQ(ListsOf(*fast), SortedPairLists(max_id + 1, edges, both_ways))
          << "round " << round << ", " << threads << " threads";
    }
  }
}

TEST(SortedLists, NoPairsGiveEmptyLists) {
  for (const uint64_t nodes : {0ull, 1ull, 5000ull}) {
    PairBuffer pairs;
    InMemoryGraph graph;
    BuildDistinctLists(pairs, true, nodes, graph);
    // With 0 nodes a single offset of 0 remains.
    EXPECT_EQ(graph.offsets_, std::vector<edge_t>(nodes + 1, 0));
    EXPECT_TRUE(graph.targets_.empty());
  }
}

}  // namespace
