#include "analysis/degree_order.h"

#include <algorithm>
#include <utility>

#include "graph/entry_lists.h"
#include "graph/with_offsets.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/radix_sort_by_key.h"

namespace {

template <typename Offset>
std::vector<node_t> EntryDegreesOf(const EntryListsOf<Offset>& lists) {
  const uint64_t n = lists.nodes();
  std::vector<node_t> degrees(n, 0);
  if (n == 0) return degrees;
    // A node's count stays below the entries of the graph, so it fits in 32 bits.
    // The increments from other lists are atomic; their sum does not depend on
    // the order.
#pragma omp parallel for num_threads(ThreadsFor(lists.entries(), grain::kDegreeItems)) \
    schedule(dynamic, grain::kListNodes)
  for (uint64_t i = 0; i < n; ++i) {
    node_t own = 0;
    for (uint64_t k = lists.Begin(i); k < lists.End(i); ++k) {
      const node_t x = lists.Target(k);
      if (x >= n) continue;
      ++own;
      if (x == i) continue;
#pragma omp atomic update
      ++degrees[x];
    }
#pragma omp atomic update
    degrees[i] += own;
  }
  return degrees;
}

}  // namespace

std::vector<node_t> EntryDegrees(const Graph& graph) {
  return WithOffsets(graph, [&](auto offsets) {
    return EntryDegreesOf(EntryListsOf(offsets, graph.edge_data().data()));
  });
}

// A stable radix sort of the ids by degree: ties keep the id order it starts from.
std::vector<node_t> DegreeOrderLabels(const std::vector<node_t>& degrees) {
  const uint64_t n = degrees.size();
  const node_t max_degree = n == 0 ? 0 : *std::max_element(degrees.begin(), degrees.end());
  unsigned key_bits = 0;
  while (key_bits < 32 && (uint64_t{max_degree} >> key_bits) != 0) ++key_bits;
  std::vector<node_t> ids(n), scratch(n);
  const unsigned threads = ThreadsFor(n, grain::kDegreeItems);
#pragma omp parallel for num_threads(threads) schedule(static)
  for (uint64_t i = 0; i < n; ++i) ids[i] = static_cast<node_t>(i);
  const node_t* const order = RadixSortByKey(ids.data(), scratch.data(), n, key_bits,
                                             [&](node_t node) { return degrees[node]; });
  // The other array becomes the labels: the inverse of the order.
  std::vector<node_t>& labels = order == ids.data() ? scratch : ids;
#pragma omp parallel for num_threads(threads) schedule(static)
  for (uint64_t place = 0; place < n; ++place) labels[order[place]] = static_cast<node_t>(place);
  return std::move(labels);
}
