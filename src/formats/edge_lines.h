#pragma once
// The edge section shared by the el, nde and oly writers: one line
// "smaller larger\n" per undirected edge, by the smaller end ascending, then in
// list order, reported as "Outputting edges" with a tick per line.
#include "graph/graph.h"

void WriteEdgeLines(const Graph& graph);
