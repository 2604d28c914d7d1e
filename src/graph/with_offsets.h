#pragma once
// The one dispatch on the width of a graph's offsets: a kernel written as a
// template over the offset type is handed a Span of the width the graph
// holds, 32-bit for graphs that fit them, 64-bit beyond.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "graph/graph.h"
#include "util/span.h"

// body(offsets) with the graph's N + 1 offsets, a Span<edge_t> or a
// Span<uint64_t>; both instantiations must return the same type.
template <typename Body>
decltype(auto) WithOffsets(const Graph& graph, Body&& body) {
  const Span<uint64_t> wide = graph.wide_offset_data();
  if (!wide.empty()) return std::forward<Body>(body)(wide);
  return std::forward<Body>(body)(graph.offset_data());
}

// The graph's offsets at the width Offset, which must be the one it holds:
// empty otherwise.
template <typename Offset>
Span<Offset> OffsetsOfWidth(const Graph& graph) {
  static_assert(std::is_same_v<Offset, edge_t> || std::is_same_v<Offset, uint64_t>);
  if constexpr (std::is_same_v<Offset, uint64_t>)
    return graph.wide_offset_data();
  else
    return graph.offset_data();
}
