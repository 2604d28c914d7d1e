// The triangles of every node against a check of every triple, the crediting
// pool's common entries against a plain intersection, and the clustering sums
// and their nine-decimal text against plain double arithmetic.
#include "analysis/clustering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/block_merge.h"
#include "analysis/degree_order.h"
#include "analysis/triangle_count.h"
#include "io/decimal_fraction.h"
#include "scoped_threads.h"
#include "test_graphs.h"

namespace {

// Triangles of each node by looking at every triple.
std::vector<uint64_t> BruteForceNodeTriangles(node_t nodes, const Lists& oriented) {
  std::vector<std::vector<bool>> adjacent(nodes, std::vector<bool>(nodes, false));
  for (node_t u = 0; u < nodes; ++u)
    for (const node_t v : oriented[u]) adjacent[u][v] = adjacent[v][u] = true;
  std::vector<uint64_t> triangles(nodes, 0);
  for (node_t a = 0; a < nodes; ++a)
    for (node_t b = a + 1; b < nodes; ++b)
      for (node_t c = b + 1; c < nodes; ++c)
        if (adjacent[a][b] && adjacent[a][c] && adjacent[b][c])
          ++triangles[a], ++triangles[b], ++triangles[c];
  return triangles;
}

// A pool whose policy gathers every entry it is told of and every merge done.
struct Gathered {
  std::vector<uint64_t> added;  // edges, as their merges begin
  std::vector<node_t> found;
  std::vector<std::pair<uint64_t, uint64_t>> retired;  // (edge, common)
  uint64_t retired_before_added = 0;
};
struct Gather {
  static constexpr bool kNamesEntries = true;
  struct Edge {
    uint64_t id = 0;
  };
  void Added(const Edge& edge) { gathered->added.push_back(edge.id); }
  void Found(node_t x) { gathered->found.push_back(x); }
  void Retired(const Edge& edge, uint64_t common) {
    // The edges are added in the order of their ids.
    gathered->retired_before_added += gathered->added.size() <= edge.id;
    gathered->retired.push_back({edge.id, common});
  }
  Gathered* gathered;
};

TEST(CreditingPool, NamesEveryCommonEntryOfEveryMergeAndCountsAsTheCountingPool) {
  std::mt19937_64 random(21);
  for (int round = 0; round < 300; ++round) {
    // Lists of all lengths, so that merges leave the pool at every point and
    // long ones fill the log of found entries several times.
    std::vector<std::vector<node_t>> lists(2 + random() % 30);
    for (auto& list : lists) {
      const node_t range = 8 + random() % (round % 3 == 0 ? 40000 : 200);
      for (node_t v = 0; v < range; ++v)
        if (random() % 3 == 0) list.push_back(v);
    }
    uint64_t computation = 0, plain_computation = 0;
    Gathered gathered;
    MergePool<Gather> pool(computation, Gather{&gathered});
    std::vector<node_t> expected_found;
    std::vector<uint64_t> expected_common;
    uint64_t expected_total = 0;
    for (uint64_t e = 0; e + 1 < lists.size(); ++e) {
      const Span<node_t> a(lists[e].data(), lists[e].size());
      const Span<node_t> b(lists[e + 1].data(), lists[e + 1].size());
      pool.Add(a, b, {e});
      expected_common.push_back(BlockMergeIntersect(a, b, plain_computation));
      expected_total += expected_common.back();
      std::set_intersection(a.begin(), a.end(), b.begin(), b.end(),
                            std::back_inserter(expected_found));
    }
    ASSERT_EQ(pool.Finish(), expected_total) << "round " << round;
    ASSERT_EQ(computation, plain_computation) << "round " << round;
    std::sort(gathered.found.begin(), gathered.found.end());
    std::sort(expected_found.begin(), expected_found.end());
    ASSERT_EQ(gathered.found, expected_found) << "round " << round;
    std::vector<uint64_t> every_edge(expected_common.size());
    for (uint64_t e = 0; e < every_edge.size(); ++e) every_edge[e] = e;
    ASSERT_EQ(gathered.added, every_edge) << "round " << round;
    ASSERT_EQ(gathered.retired_before_added, 0u) << "round " << round;
    std::sort(gathered.retired.begin(), gathered.retired.end());
    ASSERT_EQ(gathered.retired.size(), expected_common.size());
    for (uint64_t e = 0; e < expected_common.size(); ++e)
      ASSERT_EQ(gathered.retired[e], std::make_pair(e, expected_common[e])) << "round " << round;
  }
}

TEST(NodeTriangles, EveryCornerOfEveryTriangleIsCreditedAtOneThreadAndAtThree) {
  std::mt19937_64 random(22);
  for (int round = 0; round < 150; ++round) {
    const node_t nodes = 1 + random() % 70;
    const uint64_t edges = random() % (nodes * (round % 4 == 0 ? 12 : 3) + 1);
    const Lists lists = OrientedLists(nodes, RandomEdges(random, nodes, edges, round % 2 == 1));
    const InMemoryGraph graph = FromLists(lists);
    const std::vector<uint64_t> expected = BruteForceNodeTriangles(nodes, lists);
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      ASSERT_EQ(CountTrianglesOfNodes(graph), expected) << "round " << round << ", " << threads;
    }
  }
}

// The complete graph on 6 nodes: every node in 10 triangles, degree 5.
TEST(NodeTriangles, OfACompleteGraphAtOneThreadAndAtThree) {
  const InMemoryGraph graph = FromLists(OrientedLists(6, CompleteEdges(6)));
  for (const unsigned threads : {1u, 3u}) {
    const ScopedThreads scoped(threads);
    EXPECT_EQ(CountTrianglesOfNodes(graph), std::vector<uint64_t>(6, 10));
    EXPECT_EQ(EntryDegrees(graph), std::vector<node_t>(6, 5));
  }
}

std::string PrintedToNine(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9f", value);
  return text;
}

TEST(FractionText, RoundsHalfUpInIntegers) {
  const unsigned __int128 top = static_cast<unsigned __int128>(1) << 96;
  const struct {
    unsigned __int128 numerator, denominator;
    const char* text;
  } cases[] = {
      {0, 0, "0.000000000"},
      {0, 7, "0.000000000"},
      {1, 3, "0.333333333"},
      {2, 3, "0.666666667"},
      {1, 1, "1.000000000"},
      {1, 2000000000, "0.000000001"},             // exactly half a unit: up
      {1, 2000000001, "0.000000000"},             // just below half
      {19999999999, 20000000000, "1.000000000"},  // the carry into the whole part
      {7, 2, "3.500000000"},
      {top - 1, top, "1.000000000"},
      {top / 3, top, "0.333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(FractionText(c.numerator, c.denominator), c.text);
}

TEST(ClusteringSums, MatchPlainDoubleArithmeticAtOneThreadAndAtThree) {
  std::mt19937_64 random(23);
  for (int round = 0; round < 100; ++round) {
    // Degrees below 46, fewer than 1024 wedges a node: no coefficient's tenth
    // decimal is an exact tie, which double rounding could tip either way.
    const node_t nodes = 1 + random() % 45;
    const uint64_t edges = random() % (nodes * 6 + 1);
    const Lists lists = OrientedLists(nodes, RandomEdges(random, nodes, edges, round % 2 == 1));
    const InMemoryGraph graph = FromLists(lists);
    const std::vector<uint64_t> triangles = BruteForceNodeTriangles(nodes, lists);
    // Degrees by their definition: the other ends of the edges at a node.
    std::vector<node_t> degrees(nodes, 0);
    for (node_t u = 0; u < nodes; ++u)
      for (const node_t v : lists[u]) ++degrees[u], ++degrees[v];
    uint64_t triangle_sum = 0, wedges = 0;
    double coefficient_sum = 0;
    for (node_t v = 0; v < nodes; ++v) {
      triangle_sum += triangles[v];
      const uint64_t d = degrees[v];
      wedges += d * (d - 1) / 2;
      const double local = d < 2 ? 0.0 : double(triangles[v]) / (d * (d - 1) / 2.0);
      coefficient_sum += local;
      char text[kLongestFraction];
      ASSERT_EQ(std::string(text, FormatFraction(triangles[v], WedgesAt(d), text)),
                PrintedToNine(local));
    }
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      ASSERT_EQ(EntryDegrees(graph), degrees);
      const ClusteringSums sums = SumClustering(degrees, triangles);
      ASSERT_EQ(sums.nodes, nodes);
      ASSERT_EQ(sums.triangles, triangle_sum / 3);
      ASSERT_EQ(sums.wedges, wedges);
      const double transitivity = wedges == 0 ? 0 : 3.0 * sums.triangles / wedges;
      EXPECT_NEAR(std::stod(FractionText(3 * sums.triangles, sums.wedges)), transitivity, 5e-10);
      EXPECT_NEAR(std::stod(FractionText(sums.coefficients, sums.nodes * kCoefficientOne)),
                  coefficient_sum / nodes, 5e-10);
    }
  }
}

}  // namespace
