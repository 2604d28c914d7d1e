#pragma once
// Numbering by degree: the labels that renumber the nodes so that ids ascend
// with degree, ties kept in id order. In oriented form every edge then sits at
// its end of smaller degree, so the hubs' lists are short.
#include <vector>

#include "graph/graph.h"

// The degree of every node of a graph whose lists hold each edge at one end or
// at both: the entries of its own list and the entries of other lists that
// name it (a self-loop counts once). Both forms give the same order. Entries
// beyond the graph are passed over; the caller's relabelling refuses them.
std::vector<node_t> EntryDegrees(const Graph& graph);

// labels[i] is the place of node i when the nodes are sorted by degree
// ascending, ties by id ascending: a permutation of 0 .. n - 1.
std::vector<node_t> DegreeOrderLabels(const std::vector<node_t>& degrees);
