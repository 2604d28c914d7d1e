#include "graph/induced_subgraph.h"

#include "graph/entry_lists.h"
#include "graph/memory_limit.h"
#include "util/exclusive_scan.h"
#include "util/for_each_block.h"
#include "util/grains.h"

namespace {

// The entries of node i's list that stay: a kept target above i. The lists
// are read straight from their arrays, a node at a time.
template <typename Visit>
void ForEachKeptEntry(const EntryLists& lists, const std::vector<uint8_t>& keep, uint64_t i,
                      Visit&& visit) {
  for (const node_t v : lists.List(i))
    if (v > i && keep[v] != 0) visit(v);
}

}  // namespace

InducedSubgraph BuildInducedSubgraph(const Graph& graph, const std::vector<uint8_t>& keep) {
  const uint64_t n = graph.size();
  const EntryLists lists(graph);
  // The new ids, the old ids and the new offsets, at most a node each.
  CheckNodeArraysFit(n, 3 * sizeof(node_t));
  std::vector<node_t> new_ids(keep.begin(), keep.end());
  const uint64_t kept = ExclusiveScan(new_ids.data(), n);

  InducedSubgraph result;
  result.old_ids.resize(kept);
  auto subgraph = std::make_unique<InMemoryGraph>();
  std::vector<edge_t>& offsets = subgraph->offsets_;
  offsets.assign(kept + 1, 0);
  ForEachBlock(n, grain::kListNodes, [&](uint64_t, uint64_t begin, uint64_t end) {
    for (uint64_t i = begin; i < end; ++i) {
      if (keep[i] == 0) continue;
      result.old_ids[new_ids[i]] = static_cast<node_t>(i);
      edge_t degree = 0;
      ForEachKeptEntry(lists, keep, i, [&](node_t) { ++degree; });
      offsets[new_ids[i]] = degree;
    }
  });
  // A subset of the graph's entries: the sum fits in 32-bit offsets.
  offsets[kept] = ExclusiveScan(offsets.data(), kept);

  subgraph->targets_.resize(offsets[kept]);
  node_t* const targets = subgraph->targets_.data();
  ForEachBlock(n, grain::kListNodes, [&](uint64_t, uint64_t begin, uint64_t end) {
    for (uint64_t i = begin; i < end; ++i) {
      if (keep[i] == 0) continue;
      edge_t place = offsets[new_ids[i]];
      ForEachKeptEntry(lists, keep, i, [&](node_t v) { targets[place++] = new_ids[v]; });
    }
  });
  result.graph = std::move(subgraph);
  return result;
}
