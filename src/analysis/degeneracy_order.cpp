#include "analysis/degeneracy_order.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "analysis/degree_buckets.h"
#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "graph/with_offsets.h"
#include "io/progress.h"
#include "util/phase.h"

namespace {

// How many entries of a list are sorted out at a time.
constexpr uint64_t kBatch = 64;

struct Degrees {
  node_t max = 0;
  uint64_t sum = 0;  // the entries of the lists
};

Degrees DegreesOf(const Graph& graph) {
  const node_t n = graph.size();
  Degrees degrees;
  for (uint64_t i = 0; i < n; ++i) {
    const node_t d = graph.degree(i);
    if (d >= n)
      throw std::runtime_error("Degree too large: node " + std::to_string(i) + " has " +
                               std::to_string(d) + " neighbours in a graph of " +
                               std::to_string(n) + " nodes");
    degrees.max = std::max(degrees.max, d);
    degrees.sum += d;
  }
  return degrees;
}

// A bound on the degree of every node at its removal, when the lists are
// those of a simple graph: the largest h such that at least h - 1 nodes have
// degree h or more. When the smallest degree left is j, the r nodes left all
// have degree j or more, so at least r of them do; and j is at most r - 1,
// or r + 1 with a self-loop. No bucket above the bound is ever taken from, so
// the order inside them never counts, and a node there needs its degree alone.
node_t RemovalDegreeBound(const Graph& graph, node_t max_degree) {
  std::vector<node_t> at_least(uint64_t{max_degree} + 2, 0);
  for (uint64_t i = 0; i < graph.size(); ++i) ++at_least[graph.degree(i)];
  for (uint64_t d = max_degree; d > 0; --d) at_least[d - 1] += at_least[d];
  node_t h = max_degree;
  while (h > 0 && at_least[h] + 1 < h) --h;
  return h;
}

// A node's place and slot, and at most one bucket back per node; the pool's
// rounding, its links and the removed bits are counted by the peak check.
constexpr uint64_t kBucketBytesPerNode = 4 * sizeof(node_t);

[[noreturn]] void ThrowNotSymmetric(node_t u, node_t x) {
  throw std::runtime_error("Adjacency lists not symmetric: node " + std::to_string(u) + " lists " +
                           std::to_string(x) + ", which has no neighbour left");
}

}  // namespace

namespace {

// No bucket known to hold the next step's node yet.
constexpr node_t kNoBucket = 0xFFFFFFFF;

// The first lines of x's list, on their way into the cache.
void FetchList(const Graph& graph, node_t x) {
  const Span<node_t> list = graph.neighs(x);
  __builtin_prefetch(list.data());
  if (list.size() > 1) __builtin_prefetch(list.data() + std::min<uint64_t>(list.size() - 1, 31));
}

// Every node in the bucket of its degree, or above `last` in none.
void FillBuckets(std::optional<DegreeBuckets>& buckets, const Graph& graph, node_t last,
                 uint64_t entries) {
  buckets.reset();
  buckets.emplace(graph, last, entries, DegreeBuckets::BlockShift(graph.size(), last, entries));
}

// The peel on buckets for the degrees 0 to `last`; false, with the steps up to
// the first that needed a bucket above `last` done, if one did, which no lists
// of a simple graph do (see RemovalDegreeBound). Ticks from step `tick_from`.
template <typename Offset>
bool Peel(const Graph& graph, Span<Offset> offsets, DegreeBuckets& buckets, uint64_t tick_from,
          DegeneracyOrder& result, uint64_t& steps, ProgressReporter& progress) {
  const node_t n = graph.size();
  const node_t last = buckets.Last();
  node_t start = 0;  // no bucket below it holds a node
  node_t core = 0;
  node_t batch[kBatch];  // the neighbours not yet removed among the entries at hand
  for (node_t step = 0; step < n; ++step) {
    node_t j = start;
    while (j <= last && buckets.Empty(j)) ++j;
    if (j > last) {
      steps = step;
      return false;
    }
    const node_t u = buckets.TakeBack(j);
    core = std::max(core, j);
    result.order[step] = u;
    result.core_values[step] = core;
    // A removal lowers each neighbour by one, so nothing lies below j - 1;
    // only a neighbour listed twice could go lower.
    node_t next_start = j > 0 ? j - 1 : 0;
    const Span<node_t> list = graph.neighs(u);
    // The next step takes the back of the smallest bucket: the node that
    // stands there once this step is done is fetched as soon as it is known.
    node_t ahead_bucket = kNoBucket;
    if (!buckets.Empty(j)) {
      ahead_bucket = j;
      FetchList(graph, buckets.Back(j));
    }
    for (uint64_t from = 0; from < list.size(); from += kBatch) {
      // The neighbours come in no useful order: those not yet removed are
      // sorted out first, without a branch to mispredict, and their places
      // fetched together, with the ends of their lists, which the next step
      // reads for the one of them that it takes.
      const uint64_t to = std::min(from + kBatch, uint64_t{list.size()});
      uint64_t live = 0;
      uint64_t end = from;
      for (; end < to && list[end] < n; ++end) {
        batch[live] = list[end];
        live += !buckets.Removed(list[end]);
      }
      for (uint64_t k = 0; k < live; ++k) {
        buckets.Prefetch(batch[k]);
        __builtin_prefetch(offsets.data() + batch[k]);
      }
      for (uint64_t k = 0; k < live; ++k) {
        const node_t x = batch[k];
        const node_t v = buckets.Degree(x);
        if (v == 0) ThrowNotSymmetric(u, x);
        buckets.Lower(x, v);
        next_start = std::min(next_start, v - 1);
        if (v - 1 <= ahead_bucket) {
          ahead_bucket = v - 1;
          FetchList(graph, x);
        }
      }
      // Checked where the entries before it were lowered, as in list order.
      if (end < to) CheckNeighbour(u, list[end], n);
    }
    if (step >= tick_from) progress.tick();
    start = next_start;
  }
  return true;
}

}  // namespace

DegeneracyOrder ComputeDegeneracyOrder(const Graph& graph) {
  const ScopedPhase phase("computing the degeneracy order");
  const node_t n = graph.size();
  // The reader's check covered the graph alone; one id names every node, so
  // the peeling's own arrays are checked too, beside the graph's offsets.
  static_assert(kPeelingBytesPerNode == sizeof(edge_t) + kBucketBytesPerNode + 2 * sizeof(node_t),
                "offsets, buckets, order and core values");
  CheckNodeArraysFit(n, kPeelingBytesPerNode);
  const Degrees degrees = DegreesOf(graph);
  // Beside the graph: the buckets of every degree at most, the order and the
  // core values.
  const unsigned shift = DegreeBuckets::BlockShift(n, degrees.max, degrees.sum);
  CheckPeakFits("computing the degeneracy order", n,
                graph.HeldBytes() + DegreeBuckets::Bytes(n, degrees.max, degrees.sum, shift) +
                    2 * uint64_t{n} * sizeof(node_t));
  const node_t bound = RemovalDegreeBound(graph, degrees.max);
  DegeneracyOrder result;
  result.order.resize(n);
  result.core_values.resize(n);
  std::optional<DegreeBuckets> buckets;
  FillBuckets(buckets, graph, bound, degrees.sum);
  ProgressReporter progress("Degeneracy order");
  uint64_t steps = 0;
  // Lists of no simple graph may outgrow the bound: then the peel starts again
  // with every bucket, and ticks from where it stopped.
  WithOffsets(graph, [&](auto offsets) {
    if (!Peel(graph, offsets, *buckets, 0, result, steps, progress)) {
      FillBuckets(buckets, graph, degrees.max, degrees.sum);
      Peel(graph, offsets, *buckets, steps, result, steps, progress);
    }
  });
  return result;
}

std::vector<node_t> KCoreSizes(const std::vector<node_t>& core_values) {
  if (core_values.empty()) return {};
  const node_t degeneracy = *std::max_element(core_values.begin(), core_values.end());
  std::vector<node_t> sizes(uint64_t{degeneracy} + 1, 0);
  for (const node_t c : core_values) ++sizes[c];
  for (uint64_t k = sizes.size() - 1; k > 0; --k) sizes[k - 1] += sizes[k];
  return sizes;
}
