#include "drawing/sort_by_color.h"

#include "util/grains.h"
#include "util/parallel.h"

namespace {

constexpr int kColors = 256;

// The unsettled slots of each colour's bucket, [next, end), and the colour of
// the record at next. A slot is written once, when it is settled, so every
// slot from next on still holds its record from the start, and the colour of
// the one at next can be read ahead: the chain of swaps then waits on one
// small table per step rather than on the record it has just taken.
struct Buckets {
  uint64_t next[kColors] = {};
  uint64_t end[kColors];
  uint8_t head[kColors] = {};

  // Puts `record` in the bucket's first unsettled slot.
  void Settle(edge_info_t* records, int c, const edge_info_t& record) {
    const uint64_t slot = next[c]++;
    records[slot] = record;
    if (next[c] < end[c]) head[c] = records[next[c]].color;
  }
};

}  // namespace

void SortByColor(edge_info_t* records, uint64_t count) {
  Buckets buckets;
  // Counted by ranges in parallel; the sums are exact in any order.
#pragma omp parallel num_threads(ThreadsFor(count, grain::kCheckItems))
  {
    uint64_t counts[kColors] = {};
#pragma omp for schedule(static) nowait
    for (uint64_t i = 0; i < count; ++i) ++counts[records[i].color];
#pragma omp critical
    for (int c = 0; c < kColors; ++c) buckets.next[c] += counts[c];
  }
  uint64_t start = 0;
  for (int c = 0; c < kColors; ++c) {
    buckets.end[c] = start + buckets.next[c];
    buckets.next[c] = start;
    if (start < buckets.end[c]) buckets.head[c] = records[start].color;
    start = buckets.end[c];
  }
  for (int c = 0; c < kColors; ++c) {
    while (buckets.next[c] < buckets.end[c]) {
      // Carry the record in hand to its own bucket, taking the one found
      // there, until a record of colour c turns up for this slot. The slot
      // stays unsettled while its record is carried.
      edge_info_t carried = records[buckets.next[c]];
      int carried_color = buckets.head[c];
      while (carried_color != c) {
        const uint64_t slot = buckets.next[carried_color];
        const edge_info_t taken = records[slot];
        const int taken_color = buckets.head[carried_color];
        buckets.Settle(records, carried_color, carried);
        carried = taken;
        carried_color = taken_color;
      }
      buckets.Settle(records, c, carried);
    }
  }
}
