// nde: node count N, N records "id degree", then edges as in el. Edges go to a
// pair list and become sorted lists by the counting sorts of the pair readers.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "flags.h"
#include "formats/comment_warning.h"
#include "formats/edge_lines.h"
#include "formats/edge_list.h"
#include "formats/list_chunks.h"
#include "formats/shape_warning.h"
#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "graph/pair_buffer.h"
#include "io/input.h"
#include "io/output.h"
#include "records/number_syntax.h"
#include "records/read_records.h"
#include "util/phase.h"

namespace {

uint64_t ReadNodeCount() {
  const uint64_t n = nextInt();
  if (n == kEndOfInput)
    throw std::runtime_error("Missing nde node count: the input holds no number");
  if (n > kMaxNodeId + 1)
    throw std::runtime_error("Node count too large: " + std::to_string(n) +
                             " (a graph holds at most " + std::to_string(kMaxNodeId + 1) +
                             " nodes)");
  return n;
}

void CheckIdBelow(uint64_t id, uint64_t n, const char* section) {
  CheckBelow(id, n, [&] {
    return std::string("Node id out of range in the ") + section + ": " + std::to_string(id) +
           " (ids must be below the node count " + std::to_string(n) + ")";
  });
}

// Reads the node section and returns the sum of its degree hints (saturating).
// Nothing per node is stored, so a node count that the input cannot back
// costs no memory: the section runs out of numbers first.
uint64_t ReadNodeSection(uint64_t n) {
  ProgressReporter progress("Reading nodes");
  uint64_t hinted = 0;
  for (uint64_t k = 0; k < n; ++k) {
    const uint64_t id = nextInt();
    const uint64_t degree = nextInt();
    if (id == kEndOfInput)
      throw std::runtime_error("Node id out of range in the node section: " + std::to_string(id) +
                               " (the input ends after " + std::to_string(k) + " of " +
                               std::to_string(n) + " node records)");
    CheckIdBelow(id, n, "node section");
    hinted = degree > kEndOfInput - hinted ? kEndOfInput : hinted + degree;
    progress.tick();
  }
  return hinted;
}

// The record rule on the edge section: one pair (smaller, larger) a kept
// record, which with BIDIRECTIONAL stands for both directions.
// Counts the records kept and the self-loops dropped (the pair list may be
// compacted as it fills, so its size does not tell the records).
struct EdgeSectionCounts {
  uint64_t kept = 0;
  uint64_t self_loops = 0;
};
EdgeSectionCounts ReadEdgeSection(GraphInput& input, uint64_t n, uint64_t hinted,
                                  PairBuffer& pairs) {
  // Every edge counts in the degrees of both ends.
  pairs.reserve_stated(CapByInputSize(input, hinted / 2));
  ProgressReporter progress("Reading edges");
  const RecordRule rule{n, [n](uint64_t id) { CheckIdBelow(id, n, "edge section"); }};
  const ScopedPhase phase("reading edges");
  EdgeSectionCounts counts;
  counts.self_loops = ReadRecords(input, NumberSyntax(2), rule, pairs, progress).self_loops;
  counts.kept = progress.count();
  return counts;
}

// The node count comes from the input, not from the ids; the lists are built
// like those of the pair-list readers, flat rather than one vector per node.
std::unique_ptr<Graph> ReadNDE(int options) {
  auto input = SetupGraphInput();
  WarnIfInputStartsWithComment(false);
  WarnIfShapeMisfits(input, TextLayout::kNde);
  const uint64_t n = ReadNodeCount();
  const uint64_t hinted = ReadNodeSection(n);
  PairBuffer pairs;
  const auto [kept, self_loops] = ReadEdgeSection(input, n, hinted, pairs);

  auto graph = std::make_unique<InMemoryGraph>();
  const bool both_ways = (options & GraphReadOptions::BIDIRECTIONAL) != 0;
  {
    ProgressReporter progress("Cleaning adj lists");
    BuildDistinctLists(pairs, both_ways, n, *graph);
    progress.advance(n);
  }
  const uint64_t edges = both_ways ? graph->edges() / 2 : graph->edges();
  graph->record_counts_ = RecordCounts{kept + self_loops, self_loops, kept - edges};
  ProgressReporter("Computing degrees").advance(n);
  ProgressReporter("Copying edges").advance(graph->targets_.size());
  return graph;
}

// Each node's count of edges, over the edges once at their smaller end, as
// "Computing degrees" with a tick per adjacency entry. A target not below the
// node count is refused, the first in list order, after the ticks of the
// entries before it.
std::vector<edge_t> CountDegrees(const Graph& graph) {
  const uint64_t n = graph.size();
  ProgressReporter progress("Computing degrees");
  const ListChunks chunks(graph, kChunkTextBytes / kLongestEdgeLine);
  const uint64_t bad_entry = FirstEntryNotBelow(graph.edge_data(), n);
  if (bad_entry != graph.edge_data().size()) {
    // The entries before it are those the sequential loop would have ticked.
    progress.advance(bad_entry);
    ThrowTargetOutOfRange(graph, bad_entry);
  }
  CheckNodeArraysFit(n, sizeof(edge_t));
  CheckPeakFits("counting the degrees", n, graph.HeldBytes() + n * sizeof(edge_t));
  // A node's count grows at most once per adjacency entry, so it fits an edge_t.
  std::vector<edge_t> degrees(n, 0);
#pragma omp parallel for schedule(dynamic, 1)
  for (uint64_t c = 0; c < chunks.count(); ++c) {
    // The smaller end's count is kept while its list lasts; the larger ends
    // are anywhere, so their counts grow atomically.
    uint64_t node = chunks.nodes(), count = 0;
    const auto add_smaller_end = [&] {
      if (count == 0) return;
#pragma omp atomic
      degrees[node] += static_cast<edge_t>(count);
    };
    chunks.ForEachEdgeOnce(c, [&](uint64_t i, node_t v) {
      if (i != node) {
        add_smaller_end();
        node = i;
        count = 0;
      }
      ++count;
      // v was below n in the check above; a mapped file changed since may
      // hold another entry now, which must not index the counts.
      if (v >= n) return;
#pragma omp atomic
      ++degrees[v];
    });
    add_smaller_end();
    progress.advance(chunks.end(c) - chunks.begin(c));
  }
  return degrees;
}

// The degrees are counted, and the targets checked, before the output is opened.
void WriteNDE(const Graph* graph) {
  const node_t n = graph->size();
  const std::vector<edge_t> degrees = CountDegrees(*graph);
  ChangeOutputFile output(flags::output_file);
  write(n, '\n');
  WriteNodeValueLines("Outputting nodes", degrees.data(), n);
  WriteEdgeLines(*graph);
  output.Close();
}

GraphRegisterFormat register_nde("nde", ReadNDE, WriteNDE);

}  // namespace
