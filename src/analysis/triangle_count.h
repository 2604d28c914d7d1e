#pragma once
// Triangle counts of a graph in oriented form (each edge once, at its smaller
// end, lists ascending): every stored edge (i, n) adds the common entries of
// the lists of i and n, so a triangle a < b < c is counted once, at (a, b)
// through c.
#include <cstdint>
#include <vector>

#include "graph/graph.h"

struct TriangleCount {
  uint64_t triangles = 0;
  uint64_t computation = 0;  // the kernel's own work measure, see each function
};

// Both visit every stored edge in order with a "Triangle counting" tick each,
// and fail with "i < n" (and a line on the oriented form they need) at the
// first entry that is not above its node; a
// target beyond the graph fails as in neighs(), and an entry not above the one
// before it with "Adjacency list of node i is not strictly ascending".

// Block merges of the two lists; computation counts 4 per block step and 1
// per entry step.
TriangleCount CountTrianglesByMerge(const Graph& graph);

// Finger search of the short list in the long one when that is more than
// twice as long, else the block merge; computation counts the merges' steps
// and, per search, every short-list entry looked at, probe and bisection step.
TriangleCount CountTrianglesByFingerSearch(const Graph& graph);

// The triangles of every node (those it is a corner of), from the block merges
// of CountTrianglesByMerge, each triangle found credited to its three corners;
// the same input, checks and progress. Their sum is three times the count.
std::vector<uint64_t> CountTrianglesOfNodes(const Graph& graph);
