#include "graph/induced_subgraph.h"

#include <cstring>
#include <type_traits>

#include "graph/entry_lists.h"
#include "graph/memory_limit.h"
#include "graph/with_offsets.h"
#include "util/default_init_allocator.h"
#include "util/exclusive_scan.h"
#include "util/for_each_block.h"
#include "util/grains.h"
#include "util/huge_pages.h"

namespace {

// The entries of node i's list that stay: a kept target above i. The lists
// are read straight from their arrays, a node at a time.
template <typename Lists, typename Visit>
void ForEachKeptEntry(const Lists& lists, const std::vector<uint8_t>& keep, uint64_t i,
                      Visit&& visit) {
  for (const node_t v : lists.List(i))
    if (v > i && keep[v] != 0) visit(v);
}

// The offsets of the graph's lists at the width Offset.
template <typename Offset>
std::vector<Offset>& OffsetsOf(InMemoryGraph& graph) {
  if constexpr (std::is_same_v<Offset, uint64_t>)
    return graph.wide_offsets_;
  else
    return graph.offsets_;
}

// The subgraph's offsets are as wide as the graph's: its entries are some of
// the graph's.
template <typename Offset>
InducedSubgraph BuildInducedSubgraphOf(const Graph& graph, Span<Offset> graph_offsets,
                                       const std::vector<uint8_t>& keep) {
  const uint64_t n = graph.size();
  const EntryListsOf lists(graph_offsets, graph.edge_data().data());
  // The new ids, the old ids and the new offsets, at most a node each.
  CheckNodeArraysFit(n, 3 * sizeof(node_t));
  std::vector<node_t> new_ids(keep.begin(), keep.end());
  const uint64_t kept = ExclusiveScan(new_ids.data(), n);

  InducedSubgraph result;
  result.old_ids.resize(kept);
  auto subgraph = std::make_unique<InMemoryGraph>();
  std::vector<Offset>& offsets = OffsetsOf<Offset>(*subgraph);
  offsets.assign(kept + 1, 0);
  // One pass over the lists: each block of nodes writes its new lists one
  // after the other where its old entries begin in `staged`, which they
  // cannot outgrow, and each list's place in the block. A second pass moves
  // each block's lists and places on by the lists of the blocks before it.
  const uint64_t blocks = (n + grain::kListNodes - 1) / grain::kListNodes;
  std::vector<Offset> block_starts(blocks + 1, 0);
  std::vector<node_t, DefaultInitAllocator<node_t>> staged(lists.entries());
  AdviseHugePages(staged.data(), staged.size() * sizeof(node_t));
  ForEachBlock(n, grain::kListNodes, [&](uint64_t b, uint64_t begin, uint64_t end) {
    node_t* const out = staged.data() + lists.Begin(begin);
    Offset written = 0;
    for (uint64_t i = begin; i < end; ++i) {
      if (keep[i] == 0) continue;
      result.old_ids[new_ids[i]] = static_cast<node_t>(i);
      offsets[new_ids[i]] = written;
      ForEachKeptEntry(lists, keep, i, [&](node_t v) { out[written++] = new_ids[v]; });
    }
    block_starts[b] = written;
  });
  // A subset of the graph's entries: the sums fit in offsets of its width.
  offsets[kept] = block_starts[blocks] = ExclusiveScan(block_starts.data(), blocks);

  subgraph->targets_.resize(offsets[kept]);
  node_t* const targets = subgraph->targets_.data();
  AdviseHugePages(targets, subgraph->targets_.size() * sizeof(node_t));
  ForEachBlock(n, grain::kListNodes, [&](uint64_t b, uint64_t begin, uint64_t end) {
    const Offset start = block_starts[b];
    for (uint64_t i = begin; i < end; ++i)
      if (keep[i] != 0) offsets[new_ids[i]] += start;
    const uint64_t count = block_starts[b + 1] - start;
    if (count != 0)
      std::memcpy(targets + start, staged.data() + lists.Begin(begin), count * sizeof(node_t));
  });
  result.graph = std::move(subgraph);
  return result;
}

}  // namespace

InducedSubgraph BuildInducedSubgraph(const Graph& graph, const std::vector<uint8_t>& keep) {
  return WithOffsets(graph,
                     [&](auto offsets) { return BuildInducedSubgraphOf(graph, offsets, keep); });
}
