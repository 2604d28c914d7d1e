// The drawing records of a graph, built from its adjacency lists, against a
// plain loop at several thread counts.
#include "drawing/edge_records.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "graph/in_memory_graph.h"
#include "scoped_threads.h"
#include "test_graphs.h"
#include "util/parallel.h"

namespace {

// Puts the two arrays straight into the graph, so a test can hold entries that name no node. Node
// u owns the targets from offsets[u] up to offsets[u + 1], which takes one offset more than there
// are nodes.
InMemoryGraph Lists(std::vector<edge_t> offsets, std::vector<node_t> targets) {
  InMemoryGraph graph;
  graph.offsets_ = std::move(offsets);
  graph.targets_.assign(targets.begin(), targets.end());
  return graph;
}

TEST(EdgeRecords, OnePerEntryInListOrderWithTheSmallerColour) {
  // Node 0 lists 1 and 2, node 1 nothing, node 2 lists 0. The edge between 0 and 2 is listed from
  // both ends and so gives two records, each with min(9, 200) = 9. Colour 200 would win as -56 if
  // the bytes were compared as signed.
  const InMemoryGraph graph = Lists({0, 2, 2, 3}, {1, 2, 0});
  const EdgeRecords records = BuildRecords(graph, {9, 4, 200});
  ASSERT_EQ(records.size(), 3u);
  const struct {
    node_t source, target;
    uint8_t color;
  } expected[] = {{0, 1, 4}, {0, 2, 9}, {2, 0, 9}};
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].source, expected[i].source) << i;
    EXPECT_EQ(records[i].target, expected[i].target) << i;
    EXPECT_EQ(records[i].color, expected[i].color) << i;
  }
  // One node with an empty list gives no records.
  EXPECT_TRUE(BuildRecords(Lists({0, 0}, {}), {0}).empty());
}

// A graph used in place from its file lists what the file holds.
TEST(EdgeRecords, RefusesANeighbourThatIsNoNode) {
  const InMemoryGraph graph = Lists({0, 1, 2}, {1, 7});
  try {
    BuildRecords(graph, {0, 0});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Node id out of range: node 1 lists neighbour 7, not below 2");
  }
}

// Gives one verdict for the whole sequence, so a wrong build prints a single failure for its case
// and thread count instead of one for each record.
bool SameRecords(const EdgeRecords& a, const std::vector<edge_info_t>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].source != b[i].source || a[i].target != b[i].target || a[i].color != b[i].color)
      return false;
  return true;
}

// Graphs of several ranges of entries, some lists empty, a hub's list long.
TEST(EdgeRecords, EveryThreadCountGivesThePlainLoopsRecords) {
  std::mt19937_64 random(5);
  const struct {
    const char* what;
    node_t nodes;
    Edges edges;
  } cases[] = {
      {"uniform", 30000, RandomEdges(random, 30000, 150000, false)},
      {"skewed", 50000, RandomEdges(random, 50000, 150000, true)},
  };
  for (const auto& c : cases) {
    const InMemoryGraph graph = FromLists(SymmetricLists(c.nodes, c.edges));
    std::vector<uint8_t> colors(c.nodes);
    for (uint8_t& color : colors) color = static_cast<uint8_t>(random());
    std::vector<edge_info_t> expected;
    for (node_t u = 0; u < c.nodes; ++u)
      for (const node_t v : graph.neighs(u))
        expected.push_back({u, v, std::min(colors[u], colors[v])});
    for (const unsigned threads : {1u, 3u, 8u}) {
      const ScopedThreads scope(threads);
      EXPECT_TRUE(SameRecords(BuildRecords(graph, colors), expected))
          << c.what << " at " << threads;
    }
  }
}

// Two bad entries in different ranges: the first is named, and the entries
// before it are counted. Every list holds 0 to 99, ascending.
TEST(EdgeRecords, TheFirstBadEntryIsRefusedAtEveryThreadCount) {
  const struct {
    const char* what;
    node_t entry_40_of_node_1500;
    std::string error;
  } cases[] = {
      {"no node", 3000, "Node id out of range: node 1500 lists neighbour 3000, not below 3000"},
      {"repeated", 39, "Adjacency list of node 1500 is not strictly ascending"},
      {"descending", 7, "Adjacency list of node 1500 is not strictly ascending"},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<node_t>> lists(3000, std::vector<node_t>(100));
    for (std::vector<node_t>& list : lists)
      for (node_t k = 0; k < list.size(); ++k) list[k] = k;
    // This is entry 1500 * 100 + 40 = 150040 of the whole graph. Its predecessor is 39, so 39
    // repeats and 7 descends, while 3000 is the lowest id that is no node.
    lists[1500][40] = c.entry_40_of_node_1500;
    // Entry 290003 is bad too, and a thread may reach it first; its error must not be the one
    // thrown.
    lists[2900][3] = 7000;
    const InMemoryGraph graph = FromLists(lists);
    for (const unsigned threads : {1u, 3u, 8u}) {
      const ScopedThreads scope(threads);
      testing::internal::CaptureStderr();
      try {
        BuildRecords(graph, std::vector<uint8_t>(3000));
        // FAIL would return here and leave stderr captured, and the next CaptureStderr would then
        // abort the run.
        ADD_FAILURE() << "no error at " << threads;
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), c.error) << c.what;
      }
      const std::string progress = testing::internal::GetCapturedStderr();
      // 147456 and 155648 are neighbouring multiples of 8192. The count has to show the first, end
      // at the 150040 entries before the bad one and never show the second, even if other threads
      // have gone further.
      EXPECT_NE(progress.find("Computing edge info positions:          147456    "),
                std::string::npos)
          << threads;
      EXPECT_NE(progress.find("Computing edge info positions:          150040    Time"),
                std::string::npos)
          << c.what << ": " << progress.substr(progress.size() - 80);
      EXPECT_EQ(progress.find("155648"), std::string::npos) << threads;
    }
  }
}

}  // namespace
