#include "commands/degeneracy_order.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "commands/neighbour_check.h"
#include "io/progress.h"

namespace {

// No node: either end of a bucket list. Also the degree of a removed node; no
// real degree reaches it, since every degree is below the node count.
constexpr node_t kNone = 0xFFFFFFFF;

// The not yet removed nodes of each current degree, as doubly linked lists over
// flat arrays (12 bytes per node, 4 per degree). The order inside a bucket is
// that of a growable array per degree whose entries are appended at the back,
// taken from the back, or removed by moving the back entry into their slot.
class DegreeBuckets {
 public:
  DegreeBuckets(node_t nodes, node_t max_degree)
      : before_(nodes), after_(nodes), degree_(nodes), back_(uint64_t{max_degree} + 1, kNone) {}

  bool Empty(node_t d) const { return back_[d] == kNone; }
  bool Removed(node_t x) const { return degree_[x] == kNone; }
  node_t Degree(node_t x) const { return degree_[x]; }

  void Append(node_t x, node_t d) {
    degree_[x] = d;
    before_[x] = back_[d];
    after_[x] = kNone;
    if (back_[d] != kNone) after_[back_[d]] = x;
    back_[d] = x;
  }

  node_t PopBack(node_t d) {
    const node_t x = back_[d];
    back_[d] = before_[x];
    if (back_[d] != kNone) after_[back_[d]] = kNone;
    return x;
  }

  // Takes x out of its bucket; the back node moves into x's slot.
  void Take(node_t x) {
    const node_t d = degree_[x];
    const node_t back = PopBack(d);
    if (back == x) return;
    before_[back] = before_[x];
    after_[back] = after_[x];
    if (before_[x] != kNone) after_[before_[x]] = back;
    if (after_[x] != kNone) {
      before_[after_[x]] = back;
    } else {
      back_[d] = back;
    }
  }

  void MarkRemoved(node_t x) { degree_[x] = kNone; }

 private:
  std::vector<node_t> before_;  // the node in the slot before, toward the front
  std::vector<node_t> after_;   // the node in the slot after, toward the back
  std::vector<node_t> degree_;  // current degree, kNone once removed
  std::vector<node_t> back_;    // per degree: the node in the back slot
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

[[noreturn]] void ThrowNotSymmetric(node_t u, node_t x) {
  throw std::runtime_error("Adjacency lists not symmetric: node " + std::to_string(u) +
                           " lists " + std::to_string(x) + ", which has no neighbour left");
}

}  // namespace

DegeneracyOrder ComputeDegeneracyOrder(const Graph& graph) {
  const node_t n = graph.size();
  DegreeBuckets buckets(n, MaxDegree(graph));
  for (node_t i = 0; i < n; ++i) buckets.Append(i, graph.degree(i));

  DegeneracyOrder result;
  result.order.resize(n);
  result.core_values.resize(n);
  ProgressReporter progress("Degeneracy order");
  node_t start = 0;  // no bucket below it holds a node
  node_t core = 0;
  for (node_t step = 0; step < n; ++step) {
    node_t j = start;
    while (buckets.Empty(j)) ++j;
    const node_t u = buckets.PopBack(j);
    buckets.MarkRemoved(u);
    core = std::max(core, j);
    result.order[step] = u;
    result.core_values[step] = core;
    // A removal lowers each neighbour by one, so nothing lies below j - 1;
    // only a neighbour listed twice could go lower.
    node_t next_start = j > 0 ? j - 1 : 0;
    for (const node_t x : graph.neighs(u)) {
      CheckNeighbour(u, x, n);
      if (buckets.Removed(x)) continue;
      const node_t v = buckets.Degree(x);
      if (v == 0) ThrowNotSymmetric(u, x);
      buckets.Take(x);
      buckets.Append(x, v - 1);
      next_start = std::min(next_start, v - 1);
    }
    progress.tick();
    start = next_start;
  }
  return result;
}

std::vector<node_t> KCoreSizes(const std::vector<node_t>& core_values) {
  if (core_values.empty()) return {};
  std::vector<node_t> sizes(uint64_t{*std::max_element(core_values.begin(), core_values.end())} +
                                1,
                            0);
  for (const node_t c : core_values) ++sizes[c];
  for (uint64_t k = sizes.size() - 1; k > 0; --k) sizes[k - 1] += sizes[k];
  return sizes;
}
