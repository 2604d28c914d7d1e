/*
 * Turns each stored entry of a graph into a pair of labels, smaller first. RelabelEdges checks the
 * label count, reserves the room and passes the offsets on in the width the graph has;
 * RelabelLists splits the entries into ranges that run in parallel and write disjoint slots of the
 * appended block. A serial loop afterwards reports progress and the first failure, so the outcome
 * matches one pass over the lists.
 */
#include "graph/relabel.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "graph/entry_lists.h"
#include "graph/node_checks.h"
#include "graph/with_offsets.h"
#include "io/progress.h"
#include "util/first_error.h"
#include "util/phase.h"

namespace {

// The label of node i; a 64-bit label must be a node id.
template <typename Label>
node_t LabelOf(Span<Label> labels, uint64_t i) {
  // Only labels wider than node_t can exceed it, so the check is compiled for those alone; without
  // it the cast below would drop high bits silently.
  if constexpr (sizeof(Label) > sizeof(node_t)) {
    if (labels[i] > kMaxNodeId)
      throw std::runtime_error("Label too large: node " + std::to_string(i) + " gets " +
                               std::to_string(labels[i]) + " (labels must be at most " +
                               std::to_string(kMaxNodeId) + ")");
  }
  return static_cast<node_t>(labels[i]);
}

}  // namespace

std::string PermutationTooShort(uint64_t labels, uint64_t nodes) {
  return "Permutation too short: " + std::to_string(labels) + " labels for " +
         std::to_string(nodes) + " nodes";
}

namespace {

// A failing range keeps the count of the entries it relabelled before its
// failure; the counts are reported in range order up to the first failing
// range, whose error is then the one a single loop over the lists meets.
template <typename Offset, typename Label>
uint64_t RelabelLists(const EntryListsOf<Offset>& lists, Span<Label> labels, PairBuffer& pairs,
                      uint64_t range_length, ProgressReporter& progress) {
  const node_t n = static_cast<node_t>(lists.nodes());
  const uint64_t first = lists.Begin(0), end = lists.entries();
  PairBuffer::Pair* const out = pairs.append_uninitialized(end - first);
  // Rounded up: 10 entries in ranges of 4 make 3 ranges, the last of 2 entries. range_length must
  // not be 0.
  const uint64_t ranges = (end - first + range_length - 1) / range_length;
  std::vector<uint64_t> done(ranges);  // the entries each range relabelled
  FirstError error;
  uint64_t max_label = 0;
#pragma omp parallel for schedule(dynamic, 1) reduction(max : max_label) if (ranges > 1)
  for (uint64_t r = 0; r < ranges; ++r) {
    const uint64_t begin = first + r * range_length, stop = std::min(end, begin + range_length);
    error.Run(r, [&] {
      // Declared outside the try so that the handler can still read how many entries were
      // finished.
      uint64_t k = begin;
      try {
        NodeCursorOf cursor(lists, begin);
        uint64_t i = cursor.NodeOf(begin);
        node_t a = LabelOf(labels, i);
        for (; k < stop; ++k) {
          if (cursor.NodeOf(k) != i) {  // the next list that is not empty
            i = cursor.NodeOf(k);
            a = LabelOf(labels, i);
          }
          const node_t x = lists.Target(k);
          // Has to come before LabelOf, because x indexes labels, which is only known to hold at
          // least n entries.
          CheckNeighbour(i, x, n);
          const node_t b = LabelOf(labels, x);
          out[k - first] = {a < b ? a : b, a < b ? b : a};
          if ((a < b ? b : a) > max_label) max_label = a < b ? b : a;
        }
      } catch (...) {
        done[r] = k - begin;
        throw;
      }
      done[r] = stop - begin;
    });
  }
  for (uint64_t r = 0; r < ranges; ++r) {
    progress.advance(done[r]);
    // A count below the range's length means it threw; its ticks are already reported by then.
    // With 10 entries and ranges of 4, range 2 is complete at 2.
    if (done[r] < std::min(end - first - r * range_length, range_length)) error.Rethrow();
  }
  return max_label;
}

}  // namespace

template <typename Label>
uint64_t RelabelEdges(const Graph& graph, Span<Label> labels, PairBuffer& pairs,
                      uint64_t range_length) {
  const ScopedPhase phase("relabelling edges");
  const node_t n = graph.size();
  if (labels.size() < n) throw std::runtime_error(PermutationTooShort(labels.size(), n));
  pairs.reserve(graph.edges());
  ProgressReporter progress("Creating new edges");
  if (n == 0) return 0;
  return WithOffsets(graph, [&](auto offsets) {
    return RelabelLists(EntryListsOf(offsets, graph.edge_data().data()), labels, pairs,
                        range_length, progress);
  });
}

template uint64_t RelabelEdges<node_t>(const Graph&, Span<node_t>, PairBuffer&, uint64_t);
template uint64_t RelabelEdges<uint64_t>(const Graph&, Span<uint64_t>, PairBuffer&, uint64_t);
