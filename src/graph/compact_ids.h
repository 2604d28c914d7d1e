#pragma once
// --compact: the ids that occur in a pair list numbered 0..k-1 in ascending
// order, the pairs relabelled in place.
#include <cstdint>
#include <vector>

#include "graph/graph.h"
#include "graph/pair_buffer.h"

// Relabels the ends of every pair by the rank of its id among the distinct
// ids of all pairs, then drops the pairs (x, x), which stand for self-loops
// (when `loops` says there may be some): their id keeps a number. No end is
// above `largest`. Returns the original id of every new id, ascending; its
// size is k. Ids that are dense among the largest are ranked
// with a bitmap of them (3 bits an id below the largest, counts included),
// sparse ones by a sorted list of the distinct ids (4 bytes an end, twice);
// refused by CheckPeakFits when those arrays do not fit beside the pairs.
std::vector<node_t> CompactIds(PairBuffer& pairs, uint64_t largest, bool loops);
