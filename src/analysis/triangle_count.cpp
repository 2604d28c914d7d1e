#include "analysis/triangle_count.h"

#include <stdexcept>

#include "analysis/block_merge.h"
#include "analysis/finger_search.h"
#include "io/progress.h"

namespace {

// Calls visit(list_of_i, list_of_n) for every stored edge (i, n) in order.
template <typename Visit>
void ForEachStoredEdge(const Graph& graph, Visit visit) {
  ProgressReporter progress("Triangle counting");
  const node_t nodes = graph.size();
  for (uint64_t i = 0; i < nodes; ++i) {
    const Span<node_t> neighbours = graph.neighs(i);
    for (const node_t n : neighbours) {
      if (i >= n) throw std::runtime_error("i < n");
      visit(neighbours, graph.neighs(n));
      progress.tick();
    }
  }
}

}  // namespace

TriangleCount CountTrianglesByMerge(const Graph& graph) {
  TriangleCount count;
  MergePool merges(count.computation);
  ForEachStoredEdge(graph, [&](Span<node_t> a, Span<node_t> b) { merges.Add(a, b); });
  count.triangles = merges.Finish();
  return count;
}

TriangleCount CountTrianglesByFingerSearch(const Graph& graph) {
  TriangleCount count;
  MergePool merges(count.computation);
  ForEachStoredEdge(graph, [&](Span<node_t> first, Span<node_t> second) {
    const auto [a, b] = ShortAndLong(first, second);
    if (MergeBoth(a, b))
      merges.Add(a, b);
    else
      count.triangles += FingerSearch(a, b, count.computation);
  });
  count.triangles += merges.Finish();
  return count;
}
