#include "drawing/edge_records.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "graph/node_checks.h"
#include "io/progress.h"
#include "util/phase.h"

namespace {

constexpr uint64_t kNoEntry = ~uint64_t{0};
constexpr uint64_t kRangeLength = 1 << 16;  // entries of one parallel step

// The node whose list holds entry k of the target array.
uint64_t NodeOfEntry(const edge_t* offsets, uint64_t n, uint64_t k) {
  return std::upper_bound(offsets, offsets + n + 1, k) - offsets - 1;
}

}  // namespace

std::vector<edge_info_t> BuildRecords(const Graph& graph, const std::vector<uint8_t>& colors) {
  const ScopedPhase phase("building edge records");
  const uint64_t n = graph.size();
  std::vector<edge_info_t> records(graph.edges());
  ProgressReporter progress("Computing edge info positions");
  if (n == 0) return records;
  // The lists lie one after the other: entry k of the targets is record
  // k - offsets[0], whichever thread writes it.
  const edge_t* offsets = graph.offset_data().data();
  const node_t* targets = graph.edge_data().data();
  const uint64_t first = offsets[0], end = offsets[n];
  const uint64_t ranges = (end - first + kRangeLength - 1) / kRangeLength;

  // The first entry that names no node or is not above the entry before it in
  // its list, in list order; the records before it are the steps the plain
  // loop would have counted.
  uint64_t bad_entry = kNoEntry;
#pragma omp parallel for schedule(static) reduction(min : bad_entry) if (ranges > 1)
  for (uint64_t r = 0; r < ranges; ++r) {
    const uint64_t begin = first + r * kRangeLength, stop = std::min(end, begin + kRangeLength);
    uint64_t u = NodeOfEntry(offsets, n, begin);
    for (uint64_t k = begin; k < stop; ++k) {
      while (k >= offsets[u + 1]) ++u;
      if (targets[k] >= n || (k > offsets[u] && targets[k] <= targets[k - 1])) {
        bad_entry = std::min(bad_entry, k);
        break;
      }
    }
  }
  if (bad_entry != kNoEntry) {
    progress.advance(bad_entry - first);
    const uint64_t u = NodeOfEntry(offsets, n, bad_entry);
    if (targets[bad_entry] < n) throw std::runtime_error(NotStrictlyAscending(u));
    throw std::runtime_error("Node id out of range: node " + std::to_string(u) +
                             " lists neighbour " + std::to_string(targets[bad_entry]) +
                             ", not below " + std::to_string(n));
  }

#pragma omp parallel for schedule(dynamic, 1) if (ranges > 1)
  for (uint64_t r = 0; r < ranges; ++r) {
    const uint64_t begin = first + r * kRangeLength, stop = std::min(end, begin + kRangeLength);
    uint64_t u = NodeOfEntry(offsets, n, begin);
    for (uint64_t k = begin; k < stop; ++k) {
      while (k >= offsets[u + 1]) ++u;
      const node_t v = targets[k];
      records[k - first] = {static_cast<node_t>(u), v, std::min(colors[u], colors[v])};
    }
    progress.advance(stop - begin);
  }
  return records;
}
