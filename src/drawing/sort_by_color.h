#pragma once
// Orders edge records by ascending colour in place.
#include <cstdint>

#include "drawing/edge_info.h"

// A counting sort on the colour byte that moves every record straight to its
// bucket by cycles of swaps: linear time, no second array. The colours are
// counted on the threads; the swaps run in one sequence. Records of equal
// colour end in no particular order, but the same one on every run.
void SortByColor(edge_info_t* records, uint64_t count);
