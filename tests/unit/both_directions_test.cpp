// The lists of both ends from oriented ascending lists against the plain
// symmetric lists of the same edges, at one thread and at three, and the
// check of the form they need.
#include "graph/both_directions.h"

#include <gtest/gtest.h>

#include <random>

#include "scoped_threads.h"
#include "test_graphs.h"

namespace {

TEST(BothDirections, ListsOfBothEndsAreThePlainSymmetricListsAtOneThreadAndAtThree) {
  std::mt19937_64 random(12);
  for (int round = 0; round < 24; ++round) {
    // Large enough in some rounds that three threads share the scatter.
    const node_t nodes = round % 3 == 0 ? random() % 6 : 1 + random() % 30000;
    const Edges edges = RandomEdges(random, nodes, random() % (12 * nodes + 1), round % 2 == 1);
    const InMemoryGraph oriented = FromLists(OrientedLists(nodes, edges));
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      const auto both = ListsBothWays(oriented);
      EXPECT_EQ(ListsOf(*both), SymmetricLists(nodes, edges))
          << "round " << round << ", threads " << threads;
      EXPECT_TRUE(both->ListsAreSymmetric());
    }
  }
}

TEST(BothDirections, OnlyAscendingListsAboveTheirNodeAreOriented) {
  const struct {
    const char* what;
    Lists lists;
    bool oriented;
  } cases[] = {
      {"no nodes", {}, true},
      {"each edge at its smaller end", {{1, 2}, {2}, {}}, true},
      {"an edge at its larger end", {{1}, {}, {0}}, false},
      {"both ends", {{1}, {0}}, false},
      {"a self-loop", {{0}}, false},
      {"a repeat", {{1, 1}, {}}, false},
      {"a descent", {{2, 1}, {}, {}}, false},
      {"a target beyond the graph", {{1}, {5}}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListsAreOrientedAscending(FromLists(c.lists)), c.oriented) << c.what;
}

}  // namespace
