#include "graph/both_directions.h"

#include <omp.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "graph/build_from_pairs.h"
#include "graph/entry_lists.h"
#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "graph/pair_buffer.h"
#include "graph/relabel.h"
#include "graph/with_offsets.h"
#include "util/default_init_allocator.h"
#include "util/first_index_where.h"
#include "util/grains.h"
#include "util/huge_pages.h"
#include "util/parallel.h"

bool ListsAreOrientedAscending(const Graph& graph) {
  return WithOffsets(graph, [&](auto offsets) {
    const EntryListsOf lists(offsets, graph.edge_data().data());
    const uint64_t n = lists.nodes();
    const uint64_t first_bad = FirstIndexWhere(n, [&](uint64_t i) {
      uint64_t previous = i;
      for (const node_t v : lists.List(i)) {
        if (v <= previous || v >= n) return true;
        previous = v;
      }
      return false;
    });
    return first_bad == n;
  });
}

namespace {

// The first node of thread t's slice of the lists when `team` threads share
// them about evenly by entries.
template <typename From>
uint64_t SliceStart(Span<From> offsets, uint64_t t, uint64_t team) {
  const uint64_t n = offsets.size() - 1;
  if (t == team) return n;
  const uint64_t first_entry = offsets[n] * t / team;
  return std::lower_bound(offsets.begin(), offsets.end() - 1, first_entry) - offsets.begin();
}

// The oriented lists `from` over `lists` written both ways to `offsets` (n + 1
// places) and `to`. List u is the nodes listing u, in ascending order, then
// u's own list. Only the first part is scattered: cursors[t * n + u] counts,
// then places, the entries naming u in thread t's slice of the lists; the
// slices ascend, so each part does too. The own lists are copied whole.
template <typename From, typename To>
void ScatterBothWays(Span<From> from, Span<node_t> lists, unsigned threads, To* offsets,
                     node_t* to) {
  const uint64_t n = from.size() - 1;
  std::vector<To, DefaultInitAllocator<To>> cursors(uint64_t{threads} * n);
  AdviseHugePages(cursors.data(), cursors.size() * sizeof(To));
  // next[u]: the place of the next part of u's list as the places are laid out.
  std::vector<To, DefaultInitAllocator<To>> next(n);
  std::vector<To> chunk_starts(threads + 1, 0);
#pragma omp parallel num_threads(threads)
  {
    const unsigned team = static_cast<unsigned>(omp_get_num_threads());
    const unsigned t = static_cast<unsigned>(omp_get_thread_num());
    const uint64_t first = SliceStart(from, t, team), last = SliceStart(from, t + 1, team);
    To* const mine = cursors.data() + t * n;
    std::fill_n(mine, n, To{0});
    for (uint64_t e = from[first]; e < from[last]; ++e) ++mine[lists[e]];
#pragma omp barrier
    // The lists' places: thread t lays out its own chunk of the nodes from
    // the sum of the chunks before it. Each pass reads the team's cursors one
    // thread's at a time, in runs along the chunk rather than a node's across
    // the team, so that the reads stream; offsets[u] holds u's list length
    // until its place is known.
    const uint64_t chunk_begin = n * t / team, chunk_end = n * (t + 1) / team;
    To sum = 0;
    for (uint64_t u = chunk_begin; u < chunk_end; ++u)
      offsets[u] = static_cast<To>(from[u + 1] - from[u]);
    for (unsigned s = 0; s < team; ++s) {
      const To* const theirs = cursors.data() + s * n;
      for (uint64_t u = chunk_begin; u < chunk_end; ++u) offsets[u] += theirs[u];
    }
    for (uint64_t u = chunk_begin; u < chunk_end; ++u) sum += offsets[u];
    chunk_starts[t + 1] = sum;
#pragma omp barrier
#pragma omp single
    for (unsigned s = 0; s < team; ++s) chunk_starts[s + 1] += chunk_starts[s];
    To place = chunk_starts[t];
    for (uint64_t u = chunk_begin; u < chunk_end; ++u) {
      next[u] = place;
      place += std::exchange(offsets[u], place);
    }
    for (unsigned s = 0; s < team; ++s) {
      To* const theirs = cursors.data() + s * n;
      for (uint64_t u = chunk_begin; u < chunk_end; ++u)
        next[u] += std::exchange(theirs[u], next[u]);
    }
    if (t + 1 == team) offsets[n] = place;
#pragma omp barrier
    for (uint64_t i = first; i < last; ++i) {
      const uint64_t begin = from[i], end = from[i + 1];
      std::copy(lists.begin() + begin, lists.begin() + end, to + offsets[i + 1] - (end - begin));
      for (uint64_t e = begin; e < end; ++e) to[mine[lists[e]]++] = static_cast<node_t>(i);
    }
  }
}

}  // namespace

std::unique_ptr<InMemoryGraph> ListsBothWays(const Graph& oriented) {
  const uint64_t n = oriented.size();
  const uint64_t entries = 2 * oriented.edges();
  const bool wide = entries > NarrowEntryLimit();
  const uint64_t offset_bytes = wide ? sizeof(uint64_t) : sizeof(edge_t);
  // The threads' cursors take at most one place per entry.
  const unsigned threads = static_cast<unsigned>(std::min<uint64_t>(
      ThreadsFor(entries, grain::kScatterItems), std::max<uint64_t>(1, entries / (n + 1))));
  CheckNodeArraysFit(n + 1, (threads + 2) * offset_bytes);
  CheckPeakFits(
      "listing both directions", n,
      oriented.HeldBytes() + entries * sizeof(node_t) + (n + 1) * (threads + 2) * offset_bytes);
  auto graph = std::make_unique<InMemoryGraph>();
  // Both arrays are written at random, on pages not touched yet: on 2 MiB
  // pages their first touch and their TLB misses cost a fraction.
  graph->targets_.resize(entries);
  AdviseHugePages(graph->targets_.data(), entries * sizeof(node_t));
  if (wide)
    graph->wide_offsets_.resize(n + 1);
  else
    graph->offsets_.resize(n + 1);
  graph->symmetric_ = true;
  if (n == 0) return graph;
  WithOffsets(oriented, [&](auto from) {
    if (wide)
      ScatterBothWays(from, oriented.edge_data(), threads, graph->wide_offsets_.data(),
                      graph->targets_.data());
    else
      ScatterBothWays(from, oriented.edge_data(), threads, graph->offsets_.data(),
                      graph->targets_.data());
  });
  return graph;
}

std::unique_ptr<InMemoryGraph> SortedListsBothWays(const Graph& graph) {
  const uint64_t n = graph.size();
  std::vector<node_t> identity(n);
  for (uint64_t i = 0; i < n; ++i) identity[i] = static_cast<node_t>(i);
  PairBuffer pairs;
  RelabelEdges(graph, Span<node_t>(identity.data(), n), pairs);
  return BuildGraphOfNodes(pairs, true, n, "Cleaning adj lists");
}
