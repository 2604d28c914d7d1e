#include "analysis/degeneracy_order.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "io/progress.h"
#include "util/phase.h"

namespace {

// No node: either end of a bucket list. Also the degree of a removed node; no
// real degree reaches it, since every degree is below the node count.
constexpr node_t kNone = 0xFFFFFFFF;
// How many list entries ahead a neighbour's bucket node is fetched.
constexpr uint64_t kFetchAhead = 8;

// The not yet removed nodes of each current degree, as doubly linked lists over
// one flat array of 12 bytes per node (and 4 bytes per degree for the backs).
// The order inside a bucket is that of a growable array per degree whose
// entries are appended at the back, taken from the back, or removed by moving
// the back entry into their slot. A node's links and degree sit together,
// since the peeling visits neighbours in no useful order.
class DegreeBuckets {
 public:
  // A node's links and degree, and at most one bucket back per node.
  static constexpr uint64_t kBytesPerNode = 4 * sizeof(node_t);

  // Buckets for the degrees 0 to `last`.
  DegreeBuckets(node_t nodes, node_t last) : nodes_(nodes), back_(uint64_t{last} + 1, kNone) {}
  // What the constructor allocates.
  static uint64_t Bytes(node_t nodes, node_t max_degree) {
    return uint64_t{nodes} * sizeof(Node) + (uint64_t{max_degree} + 1) * sizeof(node_t);
  }

  bool Empty(node_t d) const { return back_[d] == kNone; }
  bool Removed(node_t x) const { return nodes_[x].degree == kNone; }
  node_t Degree(node_t x) const { return nodes_[x].degree; }
  // A node above the last bucket is in none: its degree alone is kept.
  void SetDegree(node_t x, node_t d) { nodes_[x].degree = d; }

  void Append(node_t x, node_t d) {
    Node& node = nodes_[x];
    node.degree = d;
    node.before = back_[d];
    node.after = kNone;
    if (back_[d] != kNone) nodes_[back_[d]].after = x;
    back_[d] = x;
  }

  node_t PopBack(node_t d) {
    const node_t x = back_[d];
    back_[d] = nodes_[x].before;
    if (back_[d] != kNone) nodes_[back_[d]].after = kNone;
    return x;
  }

  // Takes x out of its bucket; the back node moves into x's slot.
  void Take(node_t x) {
    const node_t d = nodes_[x].degree;
    const node_t back = PopBack(d);
    if (back == x) return;
    const Node& node = nodes_[x];
    nodes_[back].before = node.before;
    nodes_[back].after = node.after;
    if (node.before != kNone) nodes_[node.before].after = back;
    if (node.after != kNone) {
      nodes_[node.after].before = back;
    } else {
      back_[d] = back;
    }
  }

  void MarkRemoved(node_t x) { nodes_[x].degree = kNone; }

  void Prefetch(node_t x) const {
    if (x < nodes_.size()) __builtin_prefetch(&nodes_[x]);
  }

 private:
  struct Node {
    node_t before;  // the node in the slot before, toward the front
    node_t after;   // the node in the slot after, toward the back
    node_t degree;  // current degree, kNone once removed
  };
  static_assert(sizeof(Node) + sizeof(node_t) == kBytesPerNode, "links, degree and a back");
  std::vector<Node> nodes_;
  std::vector<node_t> back_;  // per degree: the node in the back slot
};

node_t MaxDegree(const Graph& graph) {
  const node_t n = graph.size();
  node_t max_degree = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const node_t d = graph.degree(i);
    if (d >= n)
      throw std::runtime_error("Degree too large: node " + std::to_string(i) + " has " +
                               std::to_string(d) + " neighbours in a graph of " +
                               std::to_string(n) + " nodes");
    max_degree = std::max(max_degree, d);
  }
  return max_degree;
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

[[noreturn]] void ThrowNotSymmetric(node_t u, node_t x) {
  throw std::runtime_error("Adjacency lists not symmetric: node " + std::to_string(u) + " lists " +
                           std::to_string(x) + ", which has no neighbour left");
}

}  // namespace

namespace {

// Every node in the bucket of its degree, or above `last` in none.
DegreeBuckets FilledBuckets(const Graph& graph, node_t last) {
  const node_t n = graph.size();
  DegreeBuckets buckets(n, last);
  for (node_t i = 0; i < n; ++i) {
    const node_t d = graph.degree(i);
    if (d <= last) {
      buckets.Append(i, d);
    } else {
      buckets.SetDegree(i, d);
    }
  }
  return buckets;
}

// The peel on buckets for the degrees 0 to `last`; false, with the steps up to
// the first that needed a bucket above `last` done, if one did, which no lists
// of a simple graph do (see RemovalDegreeBound). Ticks from step `tick_from`.
bool Peel(const Graph& graph, DegreeBuckets buckets, node_t last, uint64_t tick_from,
          DegeneracyOrder& result, uint64_t& steps, ProgressReporter& progress) {
  const node_t n = graph.size();
  node_t start = 0;  // no bucket below it holds a node
  node_t core = 0;
  for (node_t step = 0; step < n; ++step) {
    node_t j = start;
    while (j <= last && buckets.Empty(j)) ++j;
    if (j > last) {
      steps = step;
      return false;
    }
    const node_t u = buckets.PopBack(j);
    buckets.MarkRemoved(u);
    core = std::max(core, j);
    result.order[step] = u;
    result.core_values[step] = core;
    // A removal lowers each neighbour by one, so nothing lies below j - 1;
    // only a neighbour listed twice could go lower.
    node_t next_start = j > 0 ? j - 1 : 0;
    const Span<node_t> list = graph.neighs(u);
    for (uint64_t i = 0; i < list.size(); ++i) {
      // The neighbours come in no useful order: their nodes are fetched a few
      // entries ahead, while the links of the earlier ones are followed.
      if (i + kFetchAhead < list.size()) buckets.Prefetch(list[i + kFetchAhead]);
      const node_t x = list[i];
      CheckNeighbour(u, x, n);
      if (buckets.Removed(x)) continue;
      const node_t v = buckets.Degree(x);
      if (v == 0) ThrowNotSymmetric(u, x);
      if (v > last + 1) {
        buckets.SetDegree(x, v - 1);
        continue;
      }
      if (v <= last) buckets.Take(x);
      buckets.Append(x, v - 1);
      next_start = std::min(next_start, v - 1);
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
  static_assert(
      kPeelingBytesPerNode == sizeof(edge_t) + DegreeBuckets::kBytesPerNode + 2 * sizeof(node_t),
      "offsets, buckets, order and core values");
  CheckNodeArraysFit(n, kPeelingBytesPerNode);
  const node_t max_degree = MaxDegree(graph);
  // Beside the graph: the buckets, the order and the core values.
  CheckPeakFits(
      "computing the degeneracy order", n,
      graph.HeldBytes() + DegreeBuckets::Bytes(n, max_degree) + 2 * uint64_t{n} * sizeof(node_t));
  const node_t bound = RemovalDegreeBound(graph, max_degree);
  DegreeBuckets buckets = FilledBuckets(graph, bound);
  DegeneracyOrder result;
  result.order.resize(n);
  result.core_values.resize(n);
  ProgressReporter progress("Degeneracy order");
  uint64_t steps = 0;
  // Lists of no simple graph may outgrow the bound: then the peel starts again
  // with every bucket, and ticks from where it stopped.
  if (!Peel(graph, std::move(buckets), bound, 0, result, steps, progress))
    Peel(graph, FilledBuckets(graph, max_degree), max_degree, steps, result, steps, progress);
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
