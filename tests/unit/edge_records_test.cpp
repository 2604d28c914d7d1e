// The drawing records of a graph, built from its adjacency lists.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/edge_records.h"
#include "graph/in_memory_graph.h"

namespace {

InMemoryGraph Lists(std::vector<edge_t> offsets, std::vector<node_t> targets) {
  InMemoryGraph graph;
  graph.offsets_ = std::move(offsets);
  graph.targets_ = std::move(targets);
  return graph;
}

TEST(EdgeRecords, OnePerEntryInListOrderWithTheSmallerColour) {
  const InMemoryGraph graph = Lists({0, 2, 2, 3}, {2, 1, 0});
  const std::vector<edge_info_t> records = BuildRecords(graph, {9, 4, 200});
  ASSERT_EQ(records.size(), 3u);
  const struct {
    node_t source, target;
    uint8_t color;
  } expected[] = {{0, 2, 9}, {0, 1, 4}, {2, 0, 9}};
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].source, expected[i].source) << i;
    EXPECT_EQ(records[i].target, expected[i].target) << i;
    EXPECT_EQ(records[i].color, expected[i].color) << i;
  }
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

}  // namespace
