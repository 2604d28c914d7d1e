#include "analysis/core_numbers.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

#include "analysis/block_appender.h"
#include "analysis/degeneracy_order.h"
#include "analysis/peeling_by_node.h"
#include "analysis/pending_steps.h"
#include "graph/entry_lists.h"
#include "graph/memory_limit.h"
#include "io/progress.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/phase.h"

namespace {

constexpr node_t kNone = 0xFFFFFFFF;

// The threads of a scan over n nodes.
unsigned ScanThreads(uint64_t n) { return ThreadsFor(n, grain::kPeelingWork); }

// Whether the sequential peel runs to its end on these lists: no degree up to
// the node count, no target beyond the graph, and every node listed as often
// as it lists. Then no removal takes a degree below 0, and the core values it
// finds are those of the degrees it counts down, which any peeling order finds.
// Lists known to be symmetric need only their degrees checked.
bool SequentialPeelRunsThrough(const EntryLists& lists, bool known_symmetric) {
  const uint64_t n = lists.nodes();
  if (known_symmetric) {
    bool below = true;
#pragma omp parallel for num_threads(ScanThreads(n)) schedule(static) reduction(&& : below)
    for (uint64_t u = 0; u < n; ++u) below = below && lists.Degree(u) < n;
    return below;
  }
  std::vector<node_t> listed(n, 0);  // how many entries name each node
  bool within = true;
#pragma omp parallel num_threads(ThreadsFor(n + lists.entries(), grain::kPeelingWork)) \
    reduction(&& : within)
  {
    PendingSteps pending;
    const auto count = [&](node_t x, node_t steps) {
#pragma omp atomic update
      listed[x] += steps;
    };
#pragma omp for schedule(dynamic, grain::kListNodes) nowait
    for (uint64_t u = 0; u < n; ++u) {
      within = within && lists.Degree(u) < n;
      for (uint64_t e = lists.Begin(u); e < lists.End(u) && within; ++e) {
        const node_t x = lists.Target(e);
        within = x < n;
        if (within) pending.Add(x, count);
      }
    }
    pending.Drain(count);
  }
  if (!within) return false;
  bool balanced = true;
#pragma omp parallel for num_threads(ScanThreads(n)) schedule(static) reduction(&& : balanced)
  for (uint64_t u = 0; u < n; ++u) balanced = balanced && listed[u] == lists.Degree(u);
  return balanced;
}

// Peeling by levels k = 0, 1, ...: at level k every node of degree k goes,
// in rounds; a round removes its nodes together and lowers their neighbours
// above k with atomic steps, and a neighbour that reaches k joins the next
// round. A node's degree stops at the level it is removed at, its core number.
class RoundPeeling {
 public:
  explicit RoundPeeling(const EntryLists& lists)
      : lists_(lists), degree_(lists.nodes()), queue_(lists.nodes()), live_(lists.nodes()) {
    const uint64_t n = lists.nodes();
#pragma omp parallel for num_threads(ScanThreads(n)) schedule(static)
    for (uint64_t u = 0; u < n; ++u) degree_[u] = static_cast<node_t>(lists.Degree(u));
    std::iota(live_.begin(), live_.end(), node_t{0});
  }

  bool Done() const { return tail_ == lists_.nodes(); }
  bool RoundPending() const { return head_ < tail_; }

  // Queues the live nodes of degree k as the first round; returns the
  // smallest degree above k among the others (kNone for none).
  node_t CollectRound(node_t k) {
    const uint64_t live = live_.size();
    node_t smallest = kNone;
#pragma omp parallel num_threads(ScanThreads(live)) reduction(min : smallest)
    {
      BlockAppender round(queue_, tail_);
#pragma omp for schedule(static) nowait
      for (uint64_t i = 0; i < live; ++i) {
        const node_t x = live_[i], d = degree_[x];
        if (d == k) {
          round.Add(x);
        } else if (d > k) {
          smallest = std::min(smallest, d);
        }
      }
    }
    return smallest;
  }

  // Removes the pending round at level k, queueing the next; returns the
  // number of nodes removed.
  uint64_t RemoveRound(node_t k) {
    const uint64_t begin = head_, end = tail_;
    head_ = end;
    // The round's work, its nodes and their entries, as far as it sets the threads.
    const uint64_t enough = grain::kPeelingWork * ThreadCount();
    uint64_t work = end - begin;
    for (uint64_t i = begin; i < end && work < enough; ++i) work += lists_.Degree(queue_[i]);
    const unsigned threads = ThreadsFor(work, grain::kPeelingWork);
    if (threads == 1) {
      // One thread alone: plain steps, no table.
      for (uint64_t i = begin; i < end; ++i) {
        const node_t u = queue_[i];
        for (uint64_t e = lists_.Begin(u); e < lists_.End(u); ++e) {
          const node_t x = lists_.Target(e);
          if (degree_[x] > k && --degree_[x] == k) queue_[tail_++] = x;
        }
      }
      return end - begin;
    }
#pragma omp parallel num_threads(threads)
    {
      BlockAppender next(queue_, tail_);
      PendingSteps pending;
      const auto lower = [&](node_t x, node_t steps) { Lower(x, steps, k, next); };
#pragma omp for schedule(dynamic, grain::kRoundNodes) nowait
      for (uint64_t i = begin; i < end; ++i) {
        const node_t u = queue_[i];
        for (uint64_t e = lists_.Begin(u); e < lists_.End(u); ++e) {
          const node_t x = lists_.Target(e);
          if (Above(x, k)) pending.Add(x, lower);
        }
      }
      pending.Drain(lower);
    }
    return end - begin;
  }

  // After level k: drops the removed nodes from the live list once they are
  // most of it, so that each level's scan costs about what is left.
  void DropRemoved(node_t k) {
    const uint64_t left = lists_.nodes() - tail_, live = live_.size();
    if (live < 2 * left) return;
    std::vector<node_t> kept(left);
    uint64_t kept_tail = 0;
#pragma omp parallel num_threads(ScanThreads(live))
    {
      BlockAppender keep(kept, kept_tail);
#pragma omp for schedule(static) nowait
      for (uint64_t i = 0; i < live; ++i)
        if (degree_[live_[i]] > k) keep.Add(live_[i]);
    }
    live_ = std::move(kept);
  }

  std::vector<node_t> TakeCoreNumbers() { return std::move(degree_); }

 private:
  bool Above(node_t x, node_t k) const {
    node_t d;
#pragma omp atomic read
    d = degree_[x];
    return d > k;
  }

  // Takes x down by `steps` but not below k; the thread whose steps bring it
  // to k queues it. Racing threads may take it below k for a moment: each
  // puts back what it took beyond k.
  void Lower(node_t x, node_t steps, node_t k, BlockAppender& next) {
    node_t d;
#pragma omp atomic capture
    {
      d = degree_[x];
      degree_[x] -= steps;
    }
    if (d > k && d - k > steps) return;  // still above k
    node_t beyond = steps;
    if (d > k) {
      next.Add(x);
      beyond = steps - (d - k);
    }
    if (beyond != 0) {
#pragma omp atomic update
      degree_[x] += beyond;
    }
  }

  const EntryLists lists_;
  std::vector<node_t> degree_;  // current degree; the core number once removed
  std::vector<node_t> queue_;   // removed and queued nodes, round after round
  std::vector<node_t> live_;    // a superset of the nodes not yet removed
  uint64_t head_ = 0;           // queue_[head_, tail_) is the pending round
  uint64_t tail_ = 0;
};

static_assert(sizeof(edge_t) + 4 * sizeof(node_t) <= kPeelingBytesPerNode,
              "offsets, degrees, the queue, the live list and the next live list");

std::vector<node_t> PeelInRounds(const EntryLists& lists) {
  ProgressReporter progress("Degeneracy order");
  RoundPeeling peeling(lists);
  node_t k = 0;
  while (!peeling.Done()) {
    const node_t smallest = peeling.CollectRound(k);
    if (!peeling.RoundPending()) {
      k = smallest;  // no node at k: the next level with nodes
      continue;
    }
    while (peeling.RoundPending()) progress.advance(peeling.RemoveRound(k));
    peeling.DropRemoved(k);
    ++k;
  }
  return peeling.TakeCoreNumbers();
}

// The sequential peel's own answer, refusals and progress lines included.
std::vector<node_t> CoreNumbersOfTheSequentialPeel(const Graph& graph) {
  return CoreNumbersOfNodes(ComputeDegeneracyOrder(graph));
}

}  // namespace

std::vector<node_t> ComputeCoreNumbers(const Graph& graph) {
  const ScopedPhase phase("computing core numbers");
  const node_t n = graph.size();
  // The same check as the sequential peel's, so that both refuse alike.
  CheckNodeArraysFit(n, kPeelingBytesPerNode);
  // Beside the graph, the peel in rounds holds the degrees, the queue and the
  // live list throughout (the sequential peel checks its own arrays).
  CheckPeakFits("computing the core numbers", n,
                graph.HeldBytes() + 3 * uint64_t{n} * sizeof(node_t));
  if (n == 0) return CoreNumbersOfTheSequentialPeel(graph);
  const EntryLists lists(graph);
  // Lists that would stop the sequential peel are rare, and only it knows
  // where it would stop.
  if (!SequentialPeelRunsThrough(lists, graph.ListsAreSymmetric()))
    return CoreNumbersOfTheSequentialPeel(graph);
  return PeelInRounds(lists);
}
