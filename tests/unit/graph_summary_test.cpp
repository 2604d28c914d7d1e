// The size of a graph and the nodes of each degree against a count over every
// list entry one at a time, on lists in oriented form, in both directions and
// as a binary file may hold them; and the record counts of the pair-list builder in both read
// forms.
#include "analysis/graph_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include "formats/edge_list.h"
#include "scoped_threads.h"
#include "test_graphs.h"

// Found by argument lookup, so beside GraphSummary in the global namespace.
inline bool operator==(const GraphSummary& a, const GraphSummary& b) {
  return a.nodes == b.nodes && a.edges == b.edges && a.isolated == b.isolated &&
         a.with_edges == b.with_edges && a.max_degree == b.max_degree &&
         a.degree_counts == b.degree_counts;
}

inline std::ostream& operator<<(std::ostream& out, const GraphSummary& s) {
  return out << s.nodes << " nodes, " << s.edges << " edges, " << s.isolated << " isolated, "
             << s.with_edges << " with edges, max " << s.max_degree << ", "
             << s.degree_counts.size() << " degree counts";
}

namespace {

// Each entry above its node is an edge, counted at both ends; with
// `degree_counts` the nodes of each degree up to the largest.
GraphSummary NaiveSummary(const Lists& lists, bool degree_counts) {
  std::vector<uint64_t> degree(lists.size(), 0);
  GraphSummary summary;
  summary.nodes = lists.size();
  for (uint64_t i = 0; i < lists.size(); ++i)
    for (const node_t v : lists[i])
      if (v > i) {
        ++summary.edges;
        ++degree[i];
        ++degree[v];
      }
  for (const uint64_t d : degree) {
    summary.isolated += d == 0;
    summary.with_edges += d > 0;
    summary.max_degree = std::max(summary.max_degree, d);
  }
  if (degree_counts)
    for (uint64_t d = 0; d <= summary.max_degree; ++d)
      summary.degree_counts.push_back(std::count(degree.begin(), degree.end(), d));
  return summary;
}

TEST(GraphSummary, AgreesWithACountOfEveryEntryInEitherFormAtOneThreadAndAtThree) {
  std::mt19937_64 random(29);
  for (int round = 0; round < 12; ++round) {
    const node_t nodes = round == 0 ? 0 : 1 + random() % 10000;
    const Edges edges = RandomEdges(random, std::max<node_t>(nodes, 1), nodes * 3, round % 2);
    for (const Lists& lists : {OrientedLists(nodes, edges), SymmetricLists(nodes, edges)}) {
      const InMemoryGraph graph = FromLists(lists);
      for (const bool degree_counts : {false, true}) {
        const GraphSummary expected = NaiveSummary(OrientedLists(nodes, edges), degree_counts);
        for (const unsigned threads : {1u, 3u}) {
          const ScopedThreads scoped(threads);
          ASSERT_EQ(SummarizeGraph(graph, degree_counts), expected) << round << " at " << threads;
        }
      }
    }
  }
}

TEST(GraphSummary, RefusesTheFirstEntryBeyondTheGraph) {
  Lists lists(9000);
  lists[1] = {0, 2, 9001};  // 0 lies below its node: the other end's entry
  lists[8500] = {9005};
  for (const unsigned threads : {1u, 3u}) {
    const ScopedThreads scoped(threads);
    try {
      SummarizeGraph(FromLists(lists));
      FAIL() << "accepted an entry beyond the graph";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Neighbour out of range: node 1 lists 9001 in a graph of 9000 nodes");
    }
  }
}

TEST(RecordCounts, RecordsSelfLoopsAndRepeatsInEitherReadForm) {
  for (const int options : {0, GraphReadOptions::BIDIRECTIONAL}) {
    EdgeListBuilder builder(options);
    for (const auto& [u, v] : Edges{{2, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 1}, {0, 2}, {3, 3}})
      builder.Add(u, v);
    const std::unique_ptr<Graph> graph = builder.Build();
    ASSERT_NE(graph->record_counts(), nullptr);
    EXPECT_EQ(graph->record_counts()->records, 7u);
    EXPECT_EQ(graph->record_counts()->self_loops, 2u);
    EXPECT_EQ(graph->record_counts()->repeats, 2u);
  }
  EXPECT_EQ(FromLists({{1}, {}}).record_counts(), nullptr);
}

}  // namespace
