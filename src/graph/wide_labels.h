#pragma once
// The sign that a file of 64-bit labels is being read as 32-bit ones.
#include <cstdint>

#include "graph/graph.h"
#include "util/span.h"

// Whether 32-bit labels for n nodes look like 64-bit labels read at half their
// width: twice as many as nodes, every odd one 0 (the high half of a label
// below 2^32). Such labels give node 2i the low half of label i and node
// 2i + 1 label 0: a defined result, but hardly the one meant. False for n = 0.
bool LooksLikeWideLabels(Span<node_t> labels, uint64_t n);
