#include "analysis/degree_order.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "graph/entry_lists.h"
#include "graph/with_offsets.h"
#include "util/for_each_block.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/radix_sort_by_key.h"

namespace {

// The entries of node i's list below n, and for each other node named, one
// more: name(x) for every such x but i itself.
template <typename Lists, typename Name>
node_t CountList(const Lists& lists, uint64_t i, const Name& name) {
  const uint64_t n = lists.nodes();
  node_t own = 0;
  for (uint64_t k = lists.Begin(i); k < lists.End(i); ++k) {
    const node_t x = lists.Target(k);
    if (x >= n) continue;
    ++own;
    if (x != i) name(x);
  }
  return own;
}

template <typename Offset>
std::vector<node_t> EntryDegreesOf(const EntryListsOf<Offset>& lists) {
  const uint64_t n = lists.nodes();
  std::vector<node_t> degrees(n, 0);
  if (n == 0) return degrees;
  // At most one byte a node a thread more than the targets' own bytes, so
  // that no caller's peak grows: each builds arrays of the entries later.
  const uint64_t threads = std::min<uint64_t>(ThreadsFor(lists.entries(), grain::kDegreeItems),
                                              std::max<uint64_t>(1, lists.entries() * 4 / n));
  if (threads == 1) {
    for (uint64_t i = 0; i < n; ++i)
      degrees[i] += CountList(lists, i, [&](node_t x) { ++degrees[x]; });
    return degrees;
  }
  // A byte a node on every thread for the entries that name it: a thread's
  // bytes stay in its own cache, where atomic adds on one array would pass
  // every line from core to core. Each byte that wraps adds 256 at once.
  // Fresh pages from calloc are zero already, so pages of nodes no entry of a
  // thread names are never written.
  const std::unique_ptr<uint8_t, decltype(&std::free)> named(
      static_cast<uint8_t*>(std::calloc(threads * n, 1)), &std::free);
  if (!named) throw std::bad_alloc();
#pragma omp parallel num_threads(threads)
  {
    uint8_t* const mine = named.get() + uint64_t(omp_get_thread_num()) * n;
#pragma omp for schedule(dynamic, grain::kListNodes)
    for (uint64_t i = 0; i < n; ++i) {
      const node_t own = CountList(lists, i, [&](node_t x) {
        if (++mine[x] != 0) return;
#pragma omp atomic update
        degrees[x] += 256;
      });
#pragma omp atomic update
      degrees[i] += own;
    }
  }
  ForEachBlock(n, grain::kCheckItems, [&](uint64_t, uint64_t begin, uint64_t end) {
    for (uint64_t t = 0; t < threads; ++t) {
      const uint8_t* const bytes = named.get() + t * n;
      for (uint64_t x = begin; x < end; ++x) degrees[x] += bytes[x];
    }
  });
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
