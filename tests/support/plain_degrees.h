#pragma once
// The degrees of a graph given as records of two ids, counted the plain way:
// the nodes are the largest id + 1, self-loops are left out and a repeated
// edge (either way round) counts once. For the oracle of info's density and
// degree histogram.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "long_division.h"

struct PlainDegrees {
  uint64_t nodes = 0;
  uint64_t edges = 0;
  std::vector<uint64_t> degree;  // by node
};

inline PlainDegrees DegreesOf(const std::vector<std::pair<uint64_t, uint64_t>>& records) {
  PlainDegrees plain;
  std::vector<std::pair<uint64_t, uint64_t>> edges;
  for (const auto& [u, v] : records) {
    plain.nodes = std::max({plain.nodes, u + 1, v + 1});
    if (u != v) edges.emplace_back(std::min(u, v), std::max(u, v));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  plain.edges = edges.size();
  plain.degree.assign(plain.nodes, 0);
  for (const auto& [u, v] : edges) ++plain.degree[u], ++plain.degree[v];
  return plain;
}

// 2M / (N (N - 1)) with 9 decimals.
inline std::string PlainDensity(const PlainDegrees& plain) {
  return LongDivision(2 * plain.edges, plain.nodes < 2 ? 0 : plain.nodes * (plain.nodes - 1), 9);
}

// "degree count\n" for every degree that occurs, ascending.
inline std::string PlainHistogram(const PlainDegrees& plain) {
  std::map<uint64_t, uint64_t> counts;
  for (const uint64_t d : plain.degree) ++counts[d];
  std::string text;
  for (const auto& [degree, count] : counts)
    text += std::to_string(degree) + " " + std::to_string(count) + "\n";
  return text;
}
