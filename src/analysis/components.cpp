#include "analysis/components.h"

#include <cstdint>

namespace {

node_t Root(std::vector<node_t>& parent, node_t v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

}  // namespace

std::vector<node_t> ComponentIds(const Graph& graph) {
  const uint64_t n = graph.size();
  std::vector<node_t> parent(n);
  for (uint64_t v = 0; v < n; ++v) parent[v] = static_cast<node_t>(v);
  // The smaller root becomes the parent, so every root is its component's
  // smallest node.
  ForEachEdgeOnce(graph, [&](uint64_t u, node_t v) {
    const node_t a = Root(parent, static_cast<node_t>(u)), b = Root(parent, v);
    if (a < b) parent[b] = a;
    if (b < a) parent[a] = b;
  });
  for (uint64_t v = 0; v < n; ++v) parent[v] = Root(parent, static_cast<node_t>(v));
  return parent;
}
