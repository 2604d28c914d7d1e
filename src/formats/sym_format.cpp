// sym: the bin64 layout with a tag of its own (formats/csr_layout.h), every
// edge in the lists of both its ends: ascending lists without self-loops or
// repeats. A sub-command that needs both directions uses the mapped lists in
// place; the others get each edge once, at its smaller end, as from any reader.
#include <memory>

#include "formats/csr_layout.h"
#include "graph/both_directions.h"
#include "graph/graph.h"
#include "graph/heap_offsets.h"
#include "graph/in_memory_graph.h"
#include "graph/memory_limit.h"
#include "graph/with_offsets.h"
#include "io/progress.h"
#include "util/for_each_block.h"
#include "util/grains.h"

namespace {

// The entries above their node of every list, copied: each edge once, at its
// smaller end, when the lists hold it at both.
std::unique_ptr<Graph> UpperEntries(const Graph& both) {
  const uint64_t n = both.size();
  CheckNodeArraysFit(n + 1, sizeof(edge_t));
  auto graph = std::make_unique<InMemoryGraph>();
  graph->offsets_.assign(n + 1, 0);
  edge_t* const lengths = graph->offsets_.data();
  ForEachBlock(n, grain::kListNodes, [&](uint64_t, uint64_t begin, uint64_t end) {
    for (uint64_t i = begin; i < end; ++i)
      for (const node_t v : both.neighs(i)) lengths[i] += v > i;
  });
  const uint64_t entries = OffsetsFromLengths(graph->offsets_, graph->wide_offsets_);
  CheckPeakFits("keeping each edge at its smaller end", n,
                both.HeldBytes() + entries * sizeof(node_t));
  graph->targets_.resize(entries);
  node_t* const targets = graph->targets_.data();
  WithOffsets(*graph, [&](auto offsets) {
    ForEachBlock(n, grain::kListNodes, [&](uint64_t, uint64_t begin, uint64_t end) {
      for (uint64_t i = begin; i < end; ++i) {
        uint64_t place = offsets[i];
        for (const node_t v : both.neighs(i))
          if (v > i) targets[place++] = v;
      }
    });
  });
  return graph;
}

std::unique_ptr<Graph> ReadSYM(int options) {
  std::unique_ptr<Graph> both = ReadCsrFile(kSymLayout);
  if (options & GraphReadOptions::BIDIRECTIONAL) return both;
  return UpperEntries(*both);
}

// Lists with each edge at its smaller end, as the readers give them, gain the
// other end's by a scatter; any other lists are sorted both ways.
void WriteSYM(const Graph* graph) {
  std::unique_ptr<InMemoryGraph> both;
  if (ListsAreOrientedAscending(*graph)) {
    both = ListsBothWays(*graph);
    ProgressReporter("Listing both directions").advance(both->edges());
  } else {
    both = SortedListsBothWays(*graph);
  }
  WriteCsrFile(*both, kSymLayout);
}

GraphRegisterFormat register_sym("sym", ReadSYM, WriteSYM);

}  // namespace
