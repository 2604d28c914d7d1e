#include "analysis/k_core.h"

#include <algorithm>
#include <utility>

#include "analysis/block_appender.h"
#include "analysis/degeneracy_order.h"
#include "analysis/pending_steps.h"
#include "graph/entry_lists.h"
#include "graph/memory_limit.h"
#include "graph/with_offsets.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/phase.h"

namespace {

// Peeling at threshold k: a node is removed once its degree falls below k,
// and every removal lowers its neighbours' degrees by one. A node falls below
// k exactly once, so it joins exactly one wave, whatever the order of the
// steps; the degrees never fall below 0 because each step matches an entry.
template <typename Offset>
class ThresholdPeeling {
 public:
  ThresholdPeeling(const EntryListsOf<Offset>& lists, node_t k)
      : lists_(lists), k_(k), degree_(lists.nodes()), wave_(lists.nodes()), next_(lists.nodes()) {}

  // The degrees, and the nodes below k as the first wave.
  void Start() {
    const uint64_t n = lists_.nodes();
#pragma omp parallel num_threads(ThreadsFor(n, grain::kPeelingWork))
    {
      BlockAppender below(wave_, wave_size_);
#pragma omp for schedule(static) nowait
      for (uint64_t u = 0; u < n; ++u) {
        const uint64_t d = lists_.Degree(u);
        degree_[u] = static_cast<node_t>(d);
        if (d < k_) below.Add(static_cast<node_t>(u));
      }
    }
  }

  bool WavePending() const { return wave_size_ != 0; }

  uint64_t WaveSize() const { return wave_size_; }

  // Removes the pending wave; the nodes it takes below k are the next.
  void RemoveWave() {
    uint64_t next_size = 0;
    // The wave's work, its nodes and their entries, as far as it sets the threads.
    const uint64_t enough = grain::kPeelingWork * ThreadCount();
    uint64_t work = wave_size_;
    for (uint64_t i = 0; i < wave_size_ && work < enough; ++i) work += lists_.Degree(wave_[i]);
    const unsigned threads = ThreadsFor(work, grain::kPeelingWork);
    if (threads == 1) {
      for (uint64_t i = 0; i < wave_size_; ++i) {
        const node_t u = wave_[i];
        for (uint64_t e = lists_.Begin(u); e < lists_.End(u); ++e)
          if (degree_[lists_.Target(e)]-- == k_) next_[next_size++] = lists_.Target(e);
      }
    } else {
#pragma omp parallel num_threads(threads)
      {
        BlockAppender next(next_, next_size);
        PendingSteps pending;
        const auto lower = [&](node_t x, node_t steps) { Lower(x, steps, next); };
#pragma omp for schedule(dynamic, grain::kRoundNodes) nowait
        for (uint64_t i = 0; i < wave_size_; ++i) {
          const node_t u = wave_[i];
          for (uint64_t e = lists_.Begin(u); e < lists_.End(u); ++e) {
            const node_t x = lists_.Target(e);
            if (AtLeastK(x)) pending.Add(x, lower);
          }
        }
        pending.Drain(lower);
      }
    }
    std::swap(wave_, next_);
    wave_size_ = next_size;
  }

  std::vector<uint8_t> Members() const {
    const uint64_t n = lists_.nodes();
    std::vector<uint8_t> keep(n);
#pragma omp parallel for num_threads(ThreadsFor(n, grain::kPeelingWork)) schedule(static)
    for (uint64_t u = 0; u < n; ++u) keep[u] = degree_[u] >= k_;
    return keep;
  }

 private:
  // Whether x is still in: a removed node's degree needs no more steps.
  bool AtLeastK(node_t x) const {
    node_t d;
#pragma omp atomic read
    d = degree_[x];
    return d >= k_;
  }

  // Takes x down by `steps`; the thread whose steps take it below k queues it.
  void Lower(node_t x, node_t steps, BlockAppender& next) {
    node_t d;
#pragma omp atomic capture
    {
      d = degree_[x];
      degree_[x] -= steps;
    }
    if (d >= k_ && d - steps < k_) next.Add(x);
  }

  const EntryListsOf<Offset> lists_;
  const node_t k_;
  std::vector<node_t> degree_;  // current degree, below k once removed
  std::vector<node_t> wave_;    // wave_[0, wave_size_): the nodes to remove now
  std::vector<node_t> next_;    // the next wave, as it is found
  uint64_t wave_size_ = 0;
};

}  // namespace

std::vector<uint8_t> KCoreMembers(const Graph& graph, uint64_t k, ProgressReporter* progress) {
  const ScopedPhase phase("computing core numbers");
  const node_t n = graph.size();
  // The checks of ComputeCoreNumbers, so that both refuse alike: beside the
  // graph, the degrees and the two waves.
  CheckNodeArraysFit(n, kPeelingBytesPerNode);
  CheckPeakFits("computing the core numbers", n,
                graph.HeldBytes() + 3 * uint64_t{n} * sizeof(node_t));
  // No degree reaches the largest node_t: beyond it every node goes, as at it.
  const node_t threshold = static_cast<node_t>(std::min<uint64_t>(k, ~node_t{0}));
  return WithOffsets(graph, [&](auto offsets) {
    ThresholdPeeling peeling(EntryListsOf(offsets, graph.edge_data().data()), threshold);
    peeling.Start();
    uint64_t removed = 0;
    while (peeling.WavePending()) {
      removed += peeling.WaveSize();
      if (progress) progress->advance(peeling.WaveSize());
      peeling.RemoveWave();
    }
    if (progress) progress->advance(n - removed);
    return peeling.Members();
  });
}

uint64_t DegeneracyBelow(const Graph& graph, uint64_t k) {
  if (graph.size() == 0) return 0;
  // The 0-core is every node; no core reaches past the largest degree.
  uint64_t largest_degree = 0;
  for (uint64_t u = 0; u < graph.size(); ++u)
    largest_degree = std::max<uint64_t>(largest_degree, graph.degree(u));
  uint64_t has_nodes = 0, empty = std::min(k, largest_degree + 1);
  while (empty - has_nodes > 1) {
    const uint64_t j = has_nodes + (empty - has_nodes) / 2;
    const std::vector<uint8_t> core = KCoreMembers(graph, j);
    (std::find(core.begin(), core.end(), uint8_t{1}) != core.end() ? has_nodes : empty) = j;
  }
  return has_nodes;
}
