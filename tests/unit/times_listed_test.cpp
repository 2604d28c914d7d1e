// The count of the entries naming each node against a plain count, on lists
// long enough for the team's windows and ranges, with targets that cluster on
// a few nodes and one beyond the graph.
#include "analysis/times_listed.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "scoped_threads.h"
#include "test_graphs.h"

namespace {

TEST(CountTimesListed, MatchesAPlainCountAtOneThreadAndAtThree) {
  std::mt19937_64 random(2027);
  const node_t n = 200000;
  Lists lists(n);
  // Most entries name one of eight hubs, the others any node: lists of no
  // simple graph, as the count must take them.
  for (node_t u = 0; u < n; ++u) {
    lists[u].resize(random() % 6);
    for (node_t& x : lists[u]) x = random() % 3 == 0 ? random() % n : random() % 8;
  }
  std::vector<node_t> expected(n, 0);
  for (const auto& list : lists)
    for (const node_t x : list) ++expected[x];
  const InMemoryGraph graph = FromLists(lists);
  Lists beyond = lists;
  beyond[150000].push_back(n);
  const InMemoryGraph graph_beyond = FromLists(beyond);
  for (const unsigned threads : {1u, 3u}) {
    const ScopedThreads scope(threads);
    std::vector<node_t> listed;
    ASSERT_TRUE(CountTimesListed(EntryListsOf<edge_t>(graph), listed)) << threads << " threads";
    EXPECT_EQ(listed, expected) << threads << " threads";
    EXPECT_FALSE(CountTimesListed(EntryListsOf<edge_t>(graph_beyond), listed))
        << threads << " threads";
  }
}

}  // namespace
