#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "formats/edge_list.h"
#include "graph/memory_limit.h"
#include "test_graphs.h"

namespace {

std::unique_ptr<Graph> Normalise(const std::vector<std::pair<uint64_t, uint64_t>>& records,
                                 int options) {
  EdgeListBuilder builder(options);
  for (const auto& [u, v] : records) builder.Add(u, v);
  return builder.Build();
}

TEST(InMemoryGraph, ChecksNodeIndices) {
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
    EXPECT_STREQ(e.what(), "4 < 4: i < size()");
  }
  EXPECT_THROW(graph.neighs(4), std::runtime_error);
}

TEST(EdgeListNormalisation, WorkedExampleInBothForms) {
  const std::vector<std::pair<uint64_t, uint64_t>> records = {
      {2, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 1}};
  EXPECT_EQ(ListsOf(*Normalise(records, 0)), (Lists{{1, 2}, {2}, {}}));
  EXPECT_EQ(ListsOf(*Normalise(records, GraphReadOptions::BIDIRECTIONAL)),
            (Lists{{1, 2}, {0, 2}, {0, 1}}));
}

TEST(EdgeListNormalisation, EdgeCases) {
  EXPECT_EQ(ListsOf(*Normalise({}, 0)), (Lists{{}}));
  EXPECT_EQ(ListsOf(*Normalise({{3, 3}, {0, 0}}, 0)), (Lists{{}}));
  EXPECT_EQ(ListsOf(*Normalise({{1, 2}, {2, 1}, {1, 2}}, 0)), (Lists{{}, {2}, {}}));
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
  EXPECT_THROW(Normalise({{1ull << 40, 1ull << 40}}, 0), std::runtime_error);
}

TEST(FormatDetection, FirstKeyInAscendingOrderThatEndsTheName) {
  const std::map<std::string, int> formats = {{"bel", 0}, {"bin", 0}, {"el", 0},
                                              {"nde", 0}, {"oly", 0}, {"tsv", 0}};
  const struct {
    const char* name;
    bool input;
    const char* format;
  } cases[] = {{"g.el", true, "el"},       {"g.bel", true, "bel"},    {"model", true, "el"},
               {"cabin", true, "bin"},     {"g.tsv", true, "tsv"},    {"g.txt", true, ""},
               {"", true, ""},             {"g.EL", true, ""},        {"g.el.gz", true, "el"},
               {"g.bin.gz", true, "bin"},  {"g.el.gz", false, ""},    {"g.nde", false, "nde"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatFromFileName(c.name, formats, c.input), c.format) << c.name;
}

}  // namespace

namespace {
TEST(MemoryLimit, NodeArraysBeyondMemoryAreRefusedWithAMessage) {
  try {
    CheckNodeArraysFit(uint64_t{1} << 62, 8);
    FAIL() << "2^62 nodes passed";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("A graph of 4611686018427387904 nodes needs over 18446744073709551615 bytes", 0), 0u)
        << e.what();
  }
  EXPECT_NO_THROW(CheckNodeArraysFit(1000, 8));
}
}  // namespace

namespace {
// The counting-sort build against the plain one: sort the pairs, drop
// repeats, each list in the order of the sorted pairs.
TEST(EdgeListNormalisation, CountingSortsGiveTheListsOfTheSortedPairList) {
  std::mt19937_64 random(7);
  for (int round = 0; round < 100; ++round) {
    const uint64_t nodes = 1 + random() % 50, records = random() % 400;
    const bool both_ways = round % 2 == 1;
    PairBuffer pairs;
    std::vector<std::pair<node_t, node_t>> plain;
    uint64_t max_id = 0;
    for (uint64_t k = 0; k < records; ++k) {
      const node_t a = random() % nodes, b = random() % nodes;
      pairs.push_back(a, b);
      plain.emplace_back(a, b);
      if (both_ways) plain.emplace_back(b, a);
      max_id = std::max<uint64_t>(max_id, std::max(a, b));
    }
    std::sort(plain.begin(), plain.end());
    plain.erase(std::unique(plain.begin(), plain.end()), plain.end());
    const auto fast = BuildGraphFromPairs(pairs, both_ways, max_id, "Cleaning adj lists");
    Lists expected(max_id + 1);
    for (const auto& [source, target] : plain) expected[source].push_back(target);
    ASSERT_EQ(ListsOf(*fast), expected) << "round " << round;
  }
}
}  // namespace
