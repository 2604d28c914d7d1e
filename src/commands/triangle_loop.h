#pragma once
// The loop shared by the triangle counting commands: every stored edge (i, n)
// of a graph in oriented form adds the common entries of the lists of i and
// n, so a triangle a < b < c is counted once, at (a, b) through c.
#include <cstdint>
#include <iostream>
#include <stdexcept>

#include "graph/graph.h"
#include "io/progress.h"

// Calls visit(list_of_i, list_of_n) for every stored edge (i, n) in order,
// with one tick each. Fails with "i < n" at the first entry that is not above
// its node; a target beyond the graph fails in neighs().
template <typename Visit>
void ForEachStoredEdge(const Graph& graph, Visit visit) {
  ProgressReporter progress("Triangle counting");
  const node_t nodes = graph.size();
  for (uint64_t i = 0; i < nodes; ++i) {
    const Span<node_t> neighbours = graph.neighs(i);
    for (const node_t n : neighbours) {
      if (i >= n) throw std::runtime_error("i < n");
      visit(neighbours, graph.neighs(n));
      progress.tick();
    }
  }
}

// The two result lines; the labels have the same width.
inline void ReportTriangles(uint64_t triangles, uint64_t computation_size) {
  std::cerr << "Triangles:   " << triangles << '\n' << std::flush;
  std::cerr << "Computation: " << computation_size << '\n' << std::flush;
}
