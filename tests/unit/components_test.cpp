// The components of random graphs against a breadth-first search from every
// unvisited node in ascending order, which names each component by its
// smallest node; in oriented form, in both directions, and with lists in no
// order, as a binary file may hold them.
#include "analysis/components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <stdexcept>
#include <vector>

#include "scoped_threads.h"
#include "test_graphs.h"

inline bool operator==(const ComponentSummary& a, const ComponentSummary& b) {
  return a.components == b.components && a.largest == b.largest &&
         a.largest_edges == b.largest_edges && a.isolated == b.isolated &&
         a.with_edges == b.with_edges;
}

inline std::ostream& operator<<(std::ostream& out, const ComponentSummary& s) {
  return out << s.components << " components, largest " << s.largest << " nodes and "
             << s.largest_edges << " edges, " << s.isolated << " isolated, " << s.with_edges
             << " with edges";
}

namespace {

// Every entry counts, at either end.
std::vector<node_t> BreadthFirstComponents(const Lists& lists) {
  const node_t n = static_cast<node_t>(lists.size());
  std::vector<std::vector<node_t>> both(n);
  for (node_t u = 0; u < n; ++u)
    for (const node_t v : lists[u]) {
      both[u].push_back(v);
      both[v].push_back(u);
    }
  constexpr node_t kUnseen = ~node_t{0};
  std::vector<node_t> component(n, kUnseen);
  for (node_t start = 0; start < n; ++start) {
    if (component[start] != kUnseen) continue;
    component[start] = start;
    std::deque<node_t> queue{start};
    while (!queue.empty()) {
      const node_t x = queue.front();
      queue.pop_front();
      for (const node_t y : both[x])
        if (component[y] == kUnseen) {
          component[y] = start;
          queue.push_back(y);
        }
    }
  }
  return component;
}

// The first of equally large components is the one found first: the smallest name.
ComponentSummary NaiveSummary(const Lists& oriented, const std::vector<node_t>& component) {
  const uint64_t n = oriented.size();
  std::vector<uint64_t> nodes(n, 0), edges(n, 0);
  for (uint64_t u = 0; u < n; ++u) {
    ++nodes[component[u]];
    edges[component[u]] += oriented[u].size();
  }
  ComponentSummary summary;
  for (uint64_t c = 0; c < n; ++c) {
    if (nodes[c] == 0) continue;
    ++summary.components;
    (nodes[c] == 1 ? summary.isolated : summary.with_edges) += 1;
    if (nodes[c] > summary.largest) {
      summary.largest = nodes[c];
      summary.largest_edges = edges[c];
    }
  }
  return summary;
}

Lists Shuffled(Lists lists, std::mt19937_64& random) {
  for (auto& list : lists) std::shuffle(list.begin(), list.end(), random);
  return lists;
}

// Sizes past a block of the passes, so that three threads share them; few
// edges a node leave many components, isolated nodes and ties among the
// largest, many edges a giant component.
TEST(ComponentIds, MatchABreadthFirstSearchInEveryFormAtOneThreadAndAtThree) {
  std::mt19937_64 random(21);
  const struct {
    node_t nodes;
    uint64_t edges;
    bool skewed;
  } cases[] = {{0, 0, false},        {1, 0, false},         {7, 3, false},
               {300, 150, false},    {5000, 2500, true},    {40000, 20000, false},
               {70000, 60000, true}, {90000, 400000, true}, {30000, 300000, false}};
  for (const auto& c : cases) {
    const Edges edges = RandomEdges(random, std::max<node_t>(c.nodes, 1), c.edges, c.skewed);
    const Lists oriented = OrientedLists(c.nodes, edges);
    const std::vector<node_t> expected = BreadthFirstComponents(oriented);
    const ComponentSummary expected_summary = NaiveSummary(oriented, expected);
    const Lists symmetric = SymmetricLists(c.nodes, edges);
    for (const Lists& lists : {oriented, symmetric, Shuffled(symmetric, random)}) {
      const InMemoryGraph graph = FromLists(lists);
      for (const unsigned threads : {1u, 3u}) {
        const ScopedThreads scoped(threads);
        const std::vector<node_t> component = ComponentIds(graph);
        ASSERT_EQ(component, expected) << c.nodes << " nodes at " << threads;
        EXPECT_EQ(SummarizeComponents(graph, component), expected_summary)
            << c.nodes << " nodes at " << threads;
      }
    }
  }
}

// A path through the ids in ascending order, and one through them in a
// random order, each edge at its smaller end: the links climb the longest
// trees the linking makes.
TEST(ComponentIds, LongPathsAreOneComponentAtOneThreadAndAtThree) {
  const node_t n = 100000;
  std::vector<node_t> order(n);
  for (node_t u = 0; u < n; ++u) order[u] = u;
  Edges ascending, shuffled;
  for (node_t k = 0; k + 1 < n; ++k) ascending.emplace_back(order[k], order[k + 1]);
  std::mt19937_64 random(3);
  std::shuffle(order.begin(), order.end(), random);
  for (node_t k = 0; k + 1 < n; ++k) shuffled.emplace_back(order[k], order[k + 1]);
  for (const Edges& path : {ascending, shuffled}) {
    const InMemoryGraph graph = FromLists(OrientedLists(n, path));
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      EXPECT_EQ(ComponentIds(graph), std::vector<node_t>(n, 0)) << threads;
    }
  }
}

TEST(ComponentIds, RefuseTheFirstEntryBeyondTheGraphAtOneThreadAndAtThree) {
  Lists lists(90000);
  for (node_t u = 0; u + 1 < lists.size(); ++u) lists[u] = {u + 1};
  lists[1] = {0, 2, 3, 90001};  // 0 lies below its node: the other end's entry
  lists[5] = {90007};           // at the head of the list: linked first
  lists[85000] = {90005};
  for (const unsigned threads : {1u, 3u}) {
    const ScopedThreads scoped(threads);
    try {
      ComponentIds(FromLists(lists));
      FAIL() << "accepted an entry beyond the graph";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(),
                   "Neighbour out of range: node 1 lists 90001 in a graph of 90000 nodes");
    }
  }
}

}  // namespace
