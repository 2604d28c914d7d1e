#include "graph/both_directions.h"

#include <algorithm>

#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "util/counting_scatter.h"
#include "util/first_index_where.h"
#include "util/for_each_block.h"
#include "util/grains.h"
#include "util/parallel.h"

bool ListsAreOrientedAscending(const Graph& graph) {
  const uint64_t n = graph.size();
  const uint64_t first_bad = FirstIndexWhere(n, [&](uint64_t i) {
    const Span<node_t> list = graph.neighs(i);
    uint64_t previous = i;
    for (const node_t v : list) {
      if (v <= previous || v >= n) return true;
      previous = v;
    }
    return false;
  });
  return first_bad == n;
}

std::unique_ptr<InMemoryGraph> ListsBothWays(const Graph& oriented) {
  const uint64_t n = oriented.size();
  const uint64_t entries = 2 * uint64_t{oriented.edges()};
  CheckEntriesFit(entries);
  // The threads' cursors take at most one place per entry.
  const unsigned threads = static_cast<unsigned>(std::min<uint64_t>(
      ThreadsFor(entries, grain::kScatterItems), std::max<uint64_t>(1, entries / (n + 1))));
  CheckNodeArraysFit(n + 1, (threads + 1) * sizeof(edge_t));
  CheckPeakFits("listing both directions", n,
                oriented.HeldBytes() + (entries + (n + 1) * (threads + 1)) * sizeof(edge_t));
  auto graph = std::make_unique<InMemoryGraph>();
  graph->targets_.resize(entries);
  ScatterBuckets<edge_t> scatter(n, threads);
  // Bucket u gets the nodes i < u listing u in item order, then item u's list.
  scatter.Scatter(n, graph->targets_.data(), [&](uint64_t i, const auto& put) {
    for (const node_t v : oriented.neighs(i)) {
      put(v, static_cast<node_t>(i));
      put(i, v);
    }
  });
  graph->offsets_.resize(n + 1);
  edge_t* const offsets = graph->offsets_.data();
  offsets[0] = 0;
  ForEachBlock(n, grain::kCheckItems, [&](uint64_t, uint64_t begin, uint64_t end) {
    for (uint64_t u = begin; u < end; ++u) offsets[u + 1] = scatter.End(u);
  });
  graph->symmetric_ = true;
  return graph;
}
