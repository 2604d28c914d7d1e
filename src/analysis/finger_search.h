#pragma once
// Intersection of two ascending adjacency lists that looks each entry of the
// short list up in the long one by finger search (galloping from the previous
// match, then bisection) when the long list is more than twice as long, and
// uses the block merge otherwise.
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "analysis/block_merge.h"
#include "graph/graph.h"

// The two lists as (short, long); on equal lengths the first is the short one.
inline std::pair<Span<node_t>, Span<node_t>> ShortAndLong(Span<node_t> first, Span<node_t> second) {
  if (first.size() > second.size()) return {second, first};
  return {first, second};
}

// Lists of similar length are merged; finger search pays when the long list
// is more than twice as long.
inline bool MergeBoth(Span<node_t> a, Span<node_t> b) { return 2 * a.size() >= b.size(); }

// Common entries of the short list a and the long list b by finger search.
// Adds 1 to computation_size per short-list entry looked at, per probe and per
// bisection step.
inline uint64_t FingerSearch(Span<node_t> a, Span<node_t> b, uint64_t& computation_size) {
  const uint64_t s = a.size();
  const uint64_t l = b.size();
  uint64_t common = 0;
  uint64_t lower = 0;  // the finger: b[lower] is below every entry still to come
  for (uint64_t k = 0; k < s; ++k) {
    ++computation_size;
    if (lower >= l) break;
    if (a[k] < b[lower]) continue;
    if (a[k] == b[lower]) {
      ++common;
      continue;
    }
    // Probes at lower + 1, 2, 4, 8, ...: always measured from the finger.
    uint64_t upper = l;
    for (uint64_t step = 1, probe = lower + 1; probe < l; step *= 2, probe = lower + step) {
      ++computation_size;
      if (b[probe] >= a[k]) {
        upper = probe;
        break;
      }
    }
    // Invariant: b[lower] < a[k] and upper is l or b[upper] >= a[k].
    while (upper > lower + 1) {
      ++computation_size;
      const uint64_t mid = lower + (upper - lower) / 2;
      if (b[mid] == a[k]) {
        upper = mid;
        break;
      }
      if (b[mid] < a[k]) {
        lower = mid;
      } else {
        upper = mid;
      }
    }
    if (!(a[k] > b[lower])) throw std::runtime_error("a[k] > b[lower]");
    if (upper < l && b[upper] == a[k]) ++common;
    lower = upper;
  }
  return common;
}

// Common entries of the two lists: the block merge for lists of similar
// length, finger search otherwise.
inline uint64_t FingerSearchIntersect(Span<node_t> first, Span<node_t> second,
                                      uint64_t& computation_size) {
  const auto [a, b] = ShortAndLong(first, second);
  if (MergeBoth(a, b)) return BlockMergeIntersect(a, b, computation_size);
  return FingerSearch(a, b, computation_size);
}
