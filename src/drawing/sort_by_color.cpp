#include "drawing/sort_by_color.h"

#include <utility>

#include "util/grains.h"
#include "util/parallel.h"

void SortByColor(edge_info_t* records, uint64_t count) {
  constexpr int kColors = 256;
  uint64_t next[kColors] = {};  // first slot of each bucket not yet settled
  uint64_t end[kColors];
  // Counted by ranges in parallel; the sums are exact in any order.
#pragma omp parallel num_threads(ThreadsFor(count, grain::kCheckItems))
  {
    uint64_t counts[kColors] = {};
#pragma omp for schedule(static) nowait
    for (uint64_t i = 0; i < count; ++i) ++counts[records[i].color];
#pragma omp critical
    for (int c = 0; c < kColors; ++c) next[c] += counts[c];
  }
  uint64_t start = 0;
  for (int c = 0; c < kColors; ++c) {
    end[c] = start + next[c];
    next[c] = start;
    start = end[c];
  }
  for (int c = 0; c < kColors; ++c) {
    while (next[c] < end[c]) {
      // Carry the record in hand to its own bucket, taking the one found
      // there, until a record of colour c turns up for this slot.
      edge_info_t carried = records[next[c]];
      while (carried.color != c) std::swap(carried, records[next[carried.color]++]);
      records[next[c]++] = carried;
    }
  }
}
