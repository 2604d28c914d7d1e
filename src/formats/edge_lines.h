#pragma once
// The edge section shared by the el, nde and oly writers: one line
// "smaller larger\n" per undirected edge, by the smaller end ascending, then in
// list order, reported as "Outputting edges" with a tick per line. Chunks of
// the lists are formatted on every thread and written in order.
#include <algorithm>
#include <cstdint>
#include <string>

#include "formats/list_chunks.h"
#include "graph/graph.h"
#include "graph/id_map.h"
#include "io/ordered_output.h"
#include "io/progress.h"

// The text one thread formats at a time: a bound on each thread's buffer.
constexpr uint64_t kChunkTextBytes = uint64_t{512} << 10;
// "4294967294 4294967295\n": both ends at their longest.
constexpr uint64_t kLongestEdgeLine = 22;

void WriteEdgeLines(const Graph& graph);

// The undirected edges, each once, as ForEachEdgeOnce visits them, counted on
// every thread and reported as "Counting edges" with a tick per edge.
uint64_t CountEdgesOnce(const Graph& graph);

// Refuses lists that name a node not below the node count, the first such
// entry in list order, before a writer opens its output: "Neighbour out of
// range: node 0 lists 9, but the graph has 2 nodes". A mapped graph's targets
// are used as stored.
void CheckTargetsInRange(const Graph& graph);
// That refusal for entry k of the flat target array.
[[noreturn]] void ThrowTargetOutOfRange(const Graph& graph, uint64_t k);

// "4294967294 4294967295\n": an id and a 32-bit value at their longest.
constexpr uint64_t kLongestNodeLine = 22;

// One line per node, node i's text appended by append(i, text), at most
// longest_line bytes, reported as `phase` with a tick per line. Chunks of
// nodes are formatted on every thread and written in order.
template <typename AppendLine>
void WriteNodeLines(const std::string& phase, uint64_t n, uint64_t longest_line,
                    AppendLine&& append) {
  ProgressReporter progress(phase);
  const uint64_t per_chunk =
      ItemsPerChunk(n, std::max<uint64_t>(1, kChunkTextBytes / longest_line));
  WriteChunksInOrder((n + per_chunk - 1) / per_chunk,
                     std::max(kChunkTextBytes, per_chunk * longest_line), 1, progress,
                     [&](uint64_t c, TextBuffer& text) {
                       const uint64_t begin = c * per_chunk;
                       const uint64_t end = std::min(n, begin + per_chunk);
                       for (uint64_t i = begin; i < end; ++i) append(i, text);
                       return end - begin;
                     });
}

// The node i as per-node results name it: its original id or name when the
// graph was read with --compact or --names (`ids`), else i.
inline void AppendNode(const IdMap* ids, uint64_t i, TextBuffer& text) {
  if (ids != nullptr)
    ids->AppendTo(text, i);
  else
    text.Append(i);
}

// One line "i value\n" per node, i from 0 or the original id or name of node
// i when `ids` is given (per-node results such as degeneracy's core numbers,
// not the nde node section, whose ids are the file's), reported as `phase`
// with a tick per line.
template <typename Value>
void WriteNodeValueLines(const std::string& phase, const Value* values, uint64_t n,
                         const IdMap* ids = nullptr) {
  const uint64_t longest = ids == nullptr ? kLongestNodeLine : ids->LongestText() + 12;
  WriteNodeLines(phase, n, longest, [&](uint64_t i, TextBuffer& text) {
    AppendNode(ids, i, text);
    text.Append(' ');
    text.Append(uint64_t{values[i]});
    text.Append('\n');
  });
}

// --save-ids: the file of one line per node, its original id or name (i
// itself without `ids`), as "Outputting ids".
void WriteIdLines(const std::string& path, uint64_t n, const IdMap* ids);
// The same for the nodes of a subgraph: line j names node nodes[j] of the input.
void WriteIdLines(const std::string& path, Span<node_t> nodes, const IdMap* ids);
