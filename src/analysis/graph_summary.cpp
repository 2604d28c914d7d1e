#include "analysis/graph_summary.h"

#include <algorithm>
#include <vector>

#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "graph/with_offsets.h"
#include "util/first_error.h"
#include "util/grains.h"

namespace {

// The degrees are counted per node, a list's own edges at once and the larger
// ends' atomically, since any list may name them.
template <typename Offset>
void CountDegrees(const Graph& graph, Span<Offset> offsets, edge_t* degrees) {
  const uint64_t n = graph.size();
  const Span<node_t> targets = graph.edge_data();
  const uint64_t chunks = (n + grain::kSummaryNodes - 1) / grain::kSummaryNodes;
  FirstError error;
#pragma omp parallel for schedule(dynamic, 1)
  for (uint64_t c = 0; c < chunks; ++c) {
    error.Run(c, [&] {
      const uint64_t end = std::min(n, (c + 1) * grain::kSummaryNodes);
      for (uint64_t i = c * grain::kSummaryNodes; i < end; ++i) {
        edge_t above = 0;
        for (uint64_t k = offsets[i]; k < offsets[i + 1]; ++k) {
          const node_t v = targets[k];
          if (v <= i) continue;
          CheckNeighbour(i, v, static_cast<node_t>(n));
          ++above;
#pragma omp atomic
          ++degrees[v];
        }
#pragma omp atomic
        degrees[i] += above;
      }
    });
  }
  error.Rethrow();
}

}  // namespace

// A node's degree is below its node count, so it fits an edge_t at any width
// of the offsets.
GraphSummary SummarizeGraph(const Graph& graph, bool degree_counts) {
  const uint64_t n = graph.size();
  CheckNodeArraysFit(n, sizeof(edge_t));
  CheckPeakFits("summarizing the degrees", n, graph.HeldBytes() + n * sizeof(edge_t));
  std::vector<edge_t> degrees(n, 0);
  WithOffsets(graph, [&](auto offsets) { CountDegrees(graph, offsets, degrees.data()); });

  GraphSummary summary;
  summary.nodes = n;
  uint64_t degree_sum = 0, isolated = 0, max_degree = 0;
#pragma omp parallel for schedule(static) reduction(+ : degree_sum, isolated) \
    reduction(max : max_degree)
  for (uint64_t i = 0; i < n; ++i) {
    degree_sum += degrees[i];
    isolated += degrees[i] == 0 ? 1 : 0;
    max_degree = std::max<uint64_t>(max_degree, degrees[i]);
  }
  summary.edges = degree_sum / 2;
  summary.isolated = isolated;
  summary.with_edges = n - isolated;
  summary.max_degree = max_degree;
  if (!degree_counts) return summary;
  // One pass in node order, cheap beside the count of the degrees: a single
  // array of counts, where one a thread could each be nearly n long.
  CheckPeakFits("making the degree histogram", n,
                graph.HeldBytes() + n * sizeof(edge_t) + (max_degree + 1) * sizeof(uint64_t));
  summary.degree_counts.assign(max_degree + 1, 0);
  for (uint64_t i = 0; i < n; ++i) ++summary.degree_counts[degrees[i]];
  return summary;
}
