// Numbering by degree: the degrees of both list forms against the lists'
// own sizes, the labels against a plain stable sort, at one thread and at
// three; then permute --by-degree, whose relabelled graph keeps the triangles
// of the plain count and stores every edge at its end of smaller degree.
#include "analysis/degree_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/triangle_count.h"
#include "command_harness.h"
#include "scoped_threads.h"
#include "test_graphs.h"

namespace {

using Values = std::vector<node_t>;

Values Sizes(const Lists& lists) {
  Values sizes;
  for (const auto& list : lists) sizes.push_back(static_cast<node_t>(list.size()));
  return sizes;
}

// The ids sorted by degree with std::stable_sort, then each id's place.
Values PlainDegreeLabels(const Values& degrees) {
  Values order(degrees.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](node_t a, node_t b) { return degrees[a] < degrees[b]; });
  Values labels(degrees.size());
  for (uint64_t place = 0; place < order.size(); ++place) labels[order[place]] = place;
  return labels;
}

TEST(DegreeOrder, EntryDegreesOfEitherFormAreTheDegrees) {
  std::mt19937_64 random(5);
  for (int round = 0; round < 40; ++round) {
    const node_t nodes = 1 + random() % 300;
    const Edges edges = RandomEdges(random, nodes, random() % (4 * nodes), round % 2 == 1);
    const Values degrees = Sizes(SymmetricLists(nodes, edges));
    Values doubled = degrees;
    for (node_t& d : doubled) d *= 2;
    EXPECT_EQ(EntryDegrees(FromLists(OrientedLists(nodes, edges))), degrees) << "round " << round;
    EXPECT_EQ(EntryDegrees(FromLists(SymmetricLists(nodes, edges))), doubled) << "round " << round;
  }
  // Lists a binary file may hold: a self-loop counts once, an entry beyond the
  // graph not at all, a repeat twice.
  EXPECT_EQ(EntryDegrees(FromLists({{0, 1, 7}, {2, 2}, {}})), (Values{2, 3, 2}));
  EXPECT_EQ(EntryDegrees(FromLists({})), Values{});
}

TEST(DegreeOrder, LabelsOfAStableSortByDegreeAtOneThreadAndAtThree) {
  std::mt19937_64 random(6);
  const auto draw = [&](uint64_t n, uint64_t below) {
    Values values(n);
    for (node_t& v : values) v = static_cast<node_t>(random() % below);
    return values;
  };
  // Keys of one, two and three 11-bit digits; many ties; none but zeros.
  const Values tables[] = {{},
                           {0},
                           {3, 1, 3, 0, 1},
                           Values(1000, 0),
                           draw(1000, 5),
                           draw(5000, 3000),
                           draw(5000, 0xFFFFFFFF),
                           draw(300000, 1 << 20)};
  for (const Values& degrees : tables) {
    const Values expected = PlainDegreeLabels(degrees);
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      EXPECT_EQ(DegreeOrderLabels(degrees), expected)
          << degrees.size() << " nodes, " << threads << " threads";
    }
  }
  // Degrees counted in parallel, a byte a node a thread: the hubs of a skewed
  // graph, and the last node of a star, named by every other list, wrap their
  // bytes on every thread.
  const node_t nodes = 20000, leaves = 120000;
  Edges star;
  for (node_t leaf = 0; leaf < leaves; ++leaf) star.emplace_back(leaf, leaves);
  for (const auto& [n, edges] :
       {std::pair{nodes, RandomEdges(random, nodes, 200000, true)}, std::pair{leaves + 1, star}}) {
    const Values degrees = Sizes(SymmetricLists(n, edges));
    const InMemoryGraph graph = FromLists(OrientedLists(n, edges));
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      EXPECT_EQ(EntryDegrees(graph), degrees) << n << " nodes, " << threads << " threads";
    }
  }
}

// The lists of the edges with both ends relabelled, in oriented form.
Lists RelabelledLists(const Lists& lists, const Values& labels) {
  Edges edges;
  for (node_t i = 0; i < lists.size(); ++i)
    for (const node_t x : lists[i]) edges.emplace_back(labels[i], labels[x]);
  return OrientedLists(static_cast<node_t>(lists.size()), edges);
}

TEST(PermuteCommand, ByDegreeKeepsTheTrianglesAndStoresEdgesAtTheSmallerDegree) {
  std::mt19937_64 random(7);
  for (int round = 0; round < 60; ++round) {
    const node_t nodes = 2 + random() % 70;
    const Edges edges = RandomEdges(random, nodes, random() % (6 * nodes), round % 2 == 1);
    const Lists lists = OrientedLists(nodes, edges);
    const CommandRun run = RunCommandOn(FromLists(lists), {"permute", "--by-degree"});
    ASSERT_EQ(run.error, "") << "round " << round;
    // A graph without edges is written with a single node.
    Lists written = run.written;
    written.resize(nodes);
    const Values degrees = Sizes(SymmetricLists(nodes, edges));
    EXPECT_EQ(written, RelabelledLists(lists, PlainDegreeLabels(degrees))) << "round " << round;
    EXPECT_EQ(CountTrianglesByMerge(FromLists(written)).triangles,
              BruteForceTriangles(nodes, lists))
        << "round " << round;
    // Ids ascend with degree, so every stored edge points to an end of no smaller degree.
    const Values new_degrees = Sizes(SymmetricLists(nodes, [&] {
      Edges relabelled;
      for (node_t a = 0; a < nodes; ++a)
        for (const node_t b : written[a]) relabelled.emplace_back(a, b);
      return relabelled;
    }()));
    for (node_t a = 0; a < nodes; ++a)
      for (const node_t b : written[a]) EXPECT_LE(new_degrees[a], new_degrees[b]);
  }
}

}  // namespace
