// The k-core by peeling at one threshold against a plain queue peel, and
// against the core numbers, on random graphs at one thread and at three; the
// degeneracy found for an empty k-core against the largest core number.
#include "analysis/k_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "analysis/core_numbers.h"
#include "scoped_threads.h"
#include "test_graphs.h"

namespace {

// Removes nodes of degree below k one at a time from a queue.
std::vector<uint8_t> QueuePeel(const Lists& symmetric, uint64_t k) {
  const uint64_t n = symmetric.size();
  std::vector<uint64_t> degree(n);
  std::vector<uint8_t> keep(n, 1);
  std::deque<node_t> queue;
  for (node_t u = 0; u < n; ++u) {
    degree[u] = symmetric[u].size();
    if (degree[u] < k) {
      keep[u] = 0;
      queue.push_back(u);
    }
  }
  while (!queue.empty()) {
    const node_t u = queue.front();
    queue.pop_front();
    for (const node_t x : symmetric[u])
      if (keep[x] && --degree[x] < k) {
        keep[x] = 0;
        queue.push_back(x);
      }
  }
  return keep;
}

// Sizes past a wave's grain, so that three threads share the waves; skewed
// graphs have hubs whose degrees many threads lower at once.
TEST(KCoreMembers, MatchAQueuePeelAndTheCoreNumbersAtOneThreadAndAtThree) {
  std::mt19937_64 random(16);
  const struct {
    node_t nodes;
    uint64_t edges;
    bool skewed;
  } cases[] = {{0, 0, false},         {1, 0, false},        {7, 12, false},
               {300, 900, false},     {5000, 20000, true},  {60000, 300000, false},
               {90000, 900000, true}, {40000, 800000, true}};
  for (const auto& c : cases) {
    const Edges edges = RandomEdges(random, std::max<node_t>(c.nodes, 1), c.edges, c.skewed);
    const Lists symmetric = SymmetricLists(c.nodes, edges);
    const InMemoryGraph graph = FromLists(symmetric);
    const std::vector<node_t> cores = ComputeCoreNumbers(graph);
    const uint64_t degeneracy = cores.empty() ? 0 : *std::max_element(cores.begin(), cores.end());
    for (const uint64_t k :
         {uint64_t{0}, uint64_t{1}, uint64_t{3}, uint64_t{8}, uint64_t{20}, uint64_t{1} << 40}) {
      const std::vector<uint8_t> expected = QueuePeel(symmetric, k);
      for (node_t u = 0; u < c.nodes; ++u) ASSERT_EQ(expected[u], cores[u] >= k) << u;
      for (const unsigned threads : {1u, 3u}) {
        const ScopedThreads scoped(threads);
        ASSERT_EQ(KCoreMembers(graph, k), expected)
            << c.nodes << " nodes, k " << k << ", at " << threads;
        if (std::find(expected.begin(), expected.end(), uint8_t{1}) == expected.end()) {
          EXPECT_EQ(DegeneracyBelow(graph, k), degeneracy) << c.nodes << " nodes, k " << k;
        }
      }
    }
  }
}

}  // namespace
