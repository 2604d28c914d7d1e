/*
 * Turns a graph's edges and node names into text lines, and refuses lists that name nodes the
 * graph lacks. Writing and counting split the lists into the same chunks and visit them the same
 * way, so both arrive at the same number of edges. The range check scans the flat target array and
 * searches for the node to blame only on failure.
 */
#include "formats/edge_lines.h"

#include <stdexcept>
#include <string>

#include "formats/list_chunks.h"
#include "graph/entry_lists.h"
#include "graph/node_checks.h"
#include "graph/with_offsets.h"
#include "io/ordered_output.h"
#include "io/output.h"
#include "io/progress.h"

void WriteEdgeLines(const Graph& graph) {
  ProgressReporter progress("Outputting edges");
  // 524288 / 22 gives 23831 edges, whose longest lines take 524282 bytes and so fit one text
  // buffer.
  const ListChunks chunks(graph, kChunkTextBytes / kLongestEdgeLine);
  WriteChunksInOrder(chunks.count(), kChunkTextBytes, 1, progress,
                     [&](uint64_t c, TextBuffer& text) {
                       uint64_t lines = 0;
                       chunks.ForEachEdgeOnce(c, [&](uint64_t i, node_t v) {
                         text.AppendEdgeLine(i, v);
                         ++lines;
                       });
                       return lines;
                     });
}

uint64_t CountEdgesOnce(const Graph& graph) {
  ProgressReporter progress("Counting edges");
  const ListChunks chunks(graph, kChunkTextBytes / kLongestEdgeLine);
  uint64_t edges = 0;
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : edges)
  for (uint64_t c = 0; c < chunks.count(); ++c) {
    // Counted in a local and reported once per chunk, so the shared reporter is not touched for
    // each edge.
    uint64_t chunk_edges = 0;
    chunks.ForEachEdgeOnce(c, [&](uint64_t, node_t) { ++chunk_edges; });
    edges += chunk_edges;
    progress.advance(chunk_edges);
  }
  return edges;
}

namespace {

// Line j names the node node_of(j).
template <typename NodeOf>
void WriteIdLinesOf(const std::string& path, uint64_t lines, const IdMap* ids, NodeOf&& node_of) {
  ChangeOutputFile output(path);
  // One byte more for the line feed.
  const uint64_t longest = (ids == nullptr ? kMostDecimalDigits : ids->LongestText()) + 1;
  WriteNodeLines("Outputting ids", lines, longest, [&](uint64_t j, TextBuffer& text) {
    AppendNode(ids, node_of(j), text);
    text.Append('\n');
  });
  output.Close();
}

}  // namespace

void WriteIdLines(const std::string& path, uint64_t n, const IdMap* ids) {
  WriteIdLinesOf(path, n, ids, [](uint64_t i) { return i; });
}

void WriteIdLines(const std::string& path, Span<node_t> nodes, const IdMap* ids) {
  WriteIdLinesOf(path, nodes.size(), ids, [nodes](uint64_t j) { return uint64_t{nodes[j]}; });
}

void CheckTargetsInRange(const Graph& graph) {
  const uint64_t k = FirstEntryNotBelow(graph.edge_data(), graph.size());
  if (k != graph.edge_data().size()) ThrowTargetOutOfRange(graph, k);
}

void ThrowTargetOutOfRange(const Graph& graph, uint64_t k) {
  // k is a flat position, so the offsets tell its list: with offsets 0, 2, 5, entry 3 belongs to
  // node 1.
  const uint64_t i = WithOffsets(graph, [&](auto offsets) {
    return EntryListsOf(offsets, graph.edge_data().data()).NodeOfEntry(k);
  });
  throw std::runtime_error("Neighbour out of range: node " + std::to_string(i) + " lists " +
                           std::to_string(graph.edge_data()[k]) + ", but the graph has " +
                           std::to_string(graph.size()) + " nodes");
}
