#pragma once
// Clustering coefficients from the triangles and the undirected degree of
// every node, summed in integers, so that only the final division, done on
// the text (io/decimal_fraction.h), rounds.
#include <cstdint>
#include <vector>

#include "graph/graph.h"

// Pairs of edges at a node of this degree: d (d - 1) / 2.
inline uint64_t WedgesAt(uint64_t degree) { return degree < 2 ? 0 : degree * (degree - 1) / 2; }

// One unit of a fixed-point coefficient: 2^-64.
constexpr unsigned __int128 kCoefficientOne = static_cast<unsigned __int128>(1) << 64;

// A node's local coefficient, its triangles over its wedges, in units of 2^-64
// rounded down; 0 below degree 2.
inline unsigned __int128 LocalCoefficient(uint64_t degree, uint64_t triangles) {
  const uint64_t wedges = WedgesAt(degree);
  if (wedges == 0 || triangles == 0) return 0;
  if (triangles == wedges) return kCoefficientOne;
  return (static_cast<unsigned __int128>(triangles) << 64) / wedges;
}

struct ClusteringSums {
  uint64_t nodes = 0;
  uint64_t triangles = 0;
  // Every wedge is a pair of edges, and two edges share at most one node, so
  // there are fewer than 2^63 of them for the 2^32 edges a graph can hold.
  uint64_t wedges = 0;
  // The local coefficients in units of 2^-64: below 2^96 for the 2^32 nodes.
  unsigned __int128 coefficients = 0;
};

// The sums over the nodes of a graph, from the undirected degree and the
// triangles of each node (triangles as each node's count holds them, so every
// triangle three times). Transitivity is 3 triangles / wedges, the average
// clustering coefficients / (nodes 2^64). Exact integer sums: the same at every
// thread count.
ClusteringSums SumClustering(const std::vector<node_t>& degrees,
                             const std::vector<uint64_t>& node_triangles);
