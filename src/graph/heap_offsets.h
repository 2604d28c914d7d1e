#pragma once
// The N + 1 offsets that the heap graphs (InMemoryGraph, OffsetsAndTargets)
// keep beside their targets: a 32-bit array while the entries fit
// NarrowEntryLimit(), a 64-bit one beyond; one of the two is filled. The
// builders count each list's length in the 32-bit array (a degree always
// fits), and the running sums then choose the width.
#include <cstdint>
#include <vector>

#include "graph/graph.h"
#include "util/exclusive_scan.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/span.h"

// Node i's list of the targets, at the filled array's width.
template <typename Narrow, typename Wide>
Span<node_t> ListOf(const Narrow& narrow, const Wide& wide, const node_t* targets, uint64_t i) {
  if (!wide.empty()) return Span<node_t>(targets + wide[i], wide[i + 1] - wide[i]);
  return Span<node_t>(targets + narrow[i], narrow[i + 1] - narrow[i]);
}

template <typename Narrow, typename Wide>
uint64_t NodesOf(const Narrow& narrow, const Wide& wide) {
  return (wide.empty() ? narrow.size() : wide.size()) - 1;
}

// The list lengths in narrow[0, n) (narrow[n] is 0) become offsets: in place
// when their sum fits 32-bit offsets, in `wide` otherwise, the narrow array
// then freed. Returns the entries.
template <typename Narrow, typename Wide>
uint64_t OffsetsFromLengths(Narrow& narrow, Wide& wide) {
  const uint64_t count = narrow.size();
  uint64_t entries = 0;
#pragma omp parallel for schedule(static) reduction(+ : entries) \
    num_threads(ThreadsFor(count, grain::kScanItems))
  for (uint64_t i = 0; i < count; ++i) entries += narrow[i];
  if (entries <= NarrowEntryLimit()) {
    ExclusiveScan(narrow.data(), count);
    return entries;
  }
  wide.assign(narrow.begin(), narrow.end());
  Narrow().swap(narrow);
  ExclusiveScan(wide.data(), count);
  return entries;
}
