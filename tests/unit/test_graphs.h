#pragma once
// Hand-made and seeded random graphs for the analysis tests. Lists are built
// directly, so a test can hand a command any lists at all, as a binary file
// read in place would.
#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "graph/in_memory_graph.h"

using Lists = std::vector<std::vector<node_t>>;
using Edges = std::vector<std::pair<node_t, node_t>>;

inline InMemoryGraph FromLists(const Lists& lists) {
  InMemoryGraph graph;
  graph.offsets_.push_back(0);
  for (const auto& list : lists) {
    graph.targets_.insert(graph.targets_.end(), list.begin(), list.end());
    graph.offsets_.push_back(static_cast<edge_t>(graph.targets_.size()));
  }
  return graph;
}

inline Lists ListsOf(const Graph& graph) {
  Lists lists;
  for (uint64_t i = 0; i < graph.size(); ++i)
    lists.emplace_back(graph.neighs(i).begin(), graph.neighs(i).end());
  return lists;
}

// Each undirected edge in both lists (bidirectional) or at its smaller end
// (oriented); lists ascending, self-loops and repeats dropped.
inline Lists SymmetricLists(node_t nodes, const Edges& edges) {
  std::vector<std::set<node_t>> sets(nodes);
  for (const auto& [u, v] : edges) {
    if (u == v) continue;
    sets[u].insert(v);
    sets[v].insert(u);
  }
  Lists lists;
  for (const auto& set : sets) lists.emplace_back(set.begin(), set.end());
  return lists;
}

inline Lists OrientedLists(node_t nodes, const Edges& edges) {
  Lists lists = SymmetricLists(nodes, edges);
  for (node_t i = 0; i < nodes; ++i)
    lists[i].erase(lists[i].begin(), std::upper_bound(lists[i].begin(), lists[i].end(), i));
  return lists;
}

// Uniform: both ends drawn evenly. Skewed: ends drawn with weight
// 1 / (rank + 1), which gives a few hubs and many nodes of degree 1 or 0.
inline Edges RandomEdges(std::mt19937_64& random, node_t nodes, uint64_t count, bool skewed) {
  std::vector<double> weights(nodes);
  for (node_t i = 0; i < nodes; ++i) weights[i] = skewed ? 1.0 / (i + 1) : 1.0;
  std::discrete_distribution<node_t> pick(weights.begin(), weights.end());
  Edges edges;
  for (uint64_t k = 0; k < count; ++k) edges.emplace_back(pick(random), pick(random));
  return edges;
}

// Complete graph on `nodes` nodes.
inline Edges CompleteEdges(node_t nodes) {
  Edges edges;
  for (node_t u = 0; u < nodes; ++u)
    for (node_t v = u + 1; v < nodes; ++v) edges.emplace_back(u, v);
  return edges;
}

// Triangles a < b < c by looking at every triple.
inline uint64_t BruteForceTriangles(node_t nodes, const Lists& oriented) {
  std::vector<std::vector<bool>> adjacent(nodes, std::vector<bool>(nodes, false));
  for (node_t u = 0; u < nodes; ++u)
    for (const node_t v : oriented[u]) adjacent[u][v] = true;
  uint64_t triangles = 0;
  for (node_t a = 0; a < nodes; ++a)
    for (node_t b = a + 1; b < nodes; ++b)
      for (node_t c = b + 1; c < nodes; ++c)
        if (adjacent[a][b] && adjacent[a][c] && adjacent[b][c]) ++triangles;
  return triangles;
}
