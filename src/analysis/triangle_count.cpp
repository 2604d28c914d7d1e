#include "analysis/triangle_count.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/block_merge.h"
#include "analysis/finger_search.h"
#include "graph/entry_lists.h"
#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "graph/with_offsets.h"
#include "io/progress.h"
#include "util/first_error.h"
#include "util/first_index_where.h"
#include "util/for_each_block.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/phase.h"

namespace {

constexpr uint64_t kNoEntry = ~uint64_t{0};

// The first entry, in list order, that the loop over stored edges would fail
// on (not above its node, beyond the graph, or not above the entry before it:
// the merges need strictly ascending lists), with its message; and the work of
// each node's merges, its own list's length against each neighbour's. The
// order check rides on the pass that the work needs anyway.
struct Survey {
  uint64_t bad_entry = kNoEntry;
  std::string message;
  std::vector<uint64_t> work;  // per node
};

// "i < n", then what it means for the lists: the oriented form is what
// convert writes, so an input in another form is a file made elsewhere.
std::string NotAboveItsNode(uint64_t node, node_t target) {
  return "i < n\nnode " + std::to_string(node) + " lists " + std::to_string(target) +
         ", which is not above it; triangle counting needs each edge once, in the list of its "
         "smaller end: give it a text file, or a bin file that convert wrote";
}

// `held` bytes are held beside the work (the graph).
template <typename Offset>
Survey SurveyLists(const EntryListsOf<Offset>& lists, uint64_t held) {
  Survey survey;
  const uint64_t nodes = lists.nodes();
  CheckNodeArraysFit(nodes, sizeof(uint64_t));
  CheckPeakFits("counting the triangles", nodes, held + nodes * sizeof(uint64_t));
  survey.work.resize(nodes);
  // n is entry k, read once: a mapped file may change under the run.
  const auto bad = [&](uint64_t i, uint64_t k, node_t n) {
    return i >= n || n >= nodes || (k > lists.Begin(i) && n <= lists.Target(k - 1));
  };
  // The lists come in node order, so the first node with a bad entry holds
  // the first bad entry; the blocks of nodes after it are not surveyed.
  const uint64_t bad_node =
      FirstIndexInBlocks(nodes, grain::kSurveyNodes, [&](uint64_t first, uint64_t last) {
        for (uint64_t i = first; i < last; ++i) {
          const uint64_t begin = lists.Begin(i), end = lists.End(i);
          uint64_t work = 0;
          for (uint64_t k = begin; k < end; ++k) {
            const node_t v = lists.Target(k);
            if (bad(i, k, v)) return i;
            work += (end - begin) + lists.Degree(v) + 1;
          }
          survey.work[i] = work;
        }
        return last;
      });
  if (bad_node != nodes) {
    const uint64_t node = bad_node;
    uint64_t bad_entry = lists.Begin(node);
    while (bad_entry + 1 < lists.End(node) && !bad(node, bad_entry, lists.Target(bad_entry)))
      ++bad_entry;
    survey.bad_entry = bad_entry;
    const node_t n = lists.Target(bad_entry);
    survey.message = node >= n    ? NotAboveItsNode(node, n)
                     : n >= nodes ? NotBelowSize(n, nodes)
                                  : NotStrictlyAscending(node);
  }
  return survey;
}

// Ranges of entries [begin, end) of about equal work, cut inside a long list
// where its work exceeds a share, so that one hub does not hold up the rest.
template <typename Offset>
std::vector<uint64_t> ChunkBounds(const EntryListsOf<Offset>& lists,
                                  const std::vector<uint64_t>& work) {
  uint64_t total = 0;
  for (const uint64_t w : work) total += w;
  const uint64_t chunks = uint64_t{ThreadCount()} * grain::kChunksPerThread;
  const uint64_t share = std::max<uint64_t>(1, total / chunks);
  std::vector<uint64_t> bounds{0};
  uint64_t accumulated = 0;
  for (uint64_t i = 0; i < lists.nodes(); ++i) {
    const uint64_t degree = lists.Degree(i);
    if (degree == 0) continue;
    accumulated += work[i];
    if (work[i] > share) {
      // Pieces of the list, each about a share of its work.
      const uint64_t pieces = std::min(degree, work[i] / share);
      for (uint64_t p = 1; p < pieces; ++p) bounds.push_back(lists.Begin(i) + degree * p / pieces);
    }
    if (accumulated >= share) {
      bounds.push_back(lists.End(i));
      accumulated = 0;
    }
  }
  if (bounds.back() != lists.entries()) bounds.push_back(lists.entries());
  return bounds;
}

// Runs visit(pool, lists, i, v, computation) on every stored edge (i, v), in
// chunks spread over the threads, each chunk with its own pool of merges and
// the policy credit() gives it, and sums what the chunks found; the sums do not
// depend on how the entries were split. prepare() runs once the lists have
// passed the survey.
template <typename Offset, typename Visit, typename MakeCredit, typename Prepare>
TriangleCount CountOverLists(const Graph& graph, const EntryListsOf<Offset>& lists, Visit& visit,
                             MakeCredit& credit, Prepare& prepare) {
  ProgressReporter progress("Triangle counting");
  const Survey survey = SurveyLists(lists, graph.HeldBytes());
  if (survey.bad_entry != kNoEntry) {
    // The entries before it are the edges the loop would have visited.
    progress.advance(survey.bad_entry);
    throw std::runtime_error(survey.message);
  }
  prepare();
  const std::vector<uint64_t> bounds = ChunkBounds(lists, survey.work);
  uint64_t triangles = 0, computation = 0;
  FirstError error;
  const uint64_t chunks = bounds.size() - 1;
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : triangles, computation)
  for (uint64_t c = 0; c < chunks; ++c) {
    error.Run(c, [&] {
      const uint64_t begin = bounds[c], end = bounds[c + 1];
      uint64_t chunk_computation = 0;
      MergePool merges(chunk_computation, credit());
      uint64_t chunk_triangles = 0;
      lists.ForEachEntry(begin, end, [&](uint64_t i, uint64_t, node_t v) {
        // The survey saw v below the node count; a mapped file changed since
        // may hold another entry now, which must not index the offsets.
        CheckBelow(v, lists.nodes(), [&] { return NotBelowSize(v, lists.nodes()); });
        chunk_triangles += visit(merges, lists, i, v, chunk_computation);
      });
      chunk_triangles += merges.Finish();
      triangles += chunk_triangles;
      computation += chunk_computation;
      progress.advance(end - begin);
    });
  }
  error.Rethrow();
  return TriangleCount{triangles, computation};
}

// CountOverLists on the lists of the graph's offsets' width.
template <typename Visit, typename MakeCredit, typename Prepare>
TriangleCount CountOverStoredEdges(const Graph& graph, Visit visit, MakeCredit credit,
                                   Prepare prepare) {
  const ScopedPhase phase("counting triangles");
  return WithOffsets(graph, [&](auto offsets) {
    return CountOverLists(graph, EntryListsOf(offsets, graph.edge_data().data()), visit, credit,
                          prepare);
  });
}

template <typename Visit>
TriangleCount CountOverStoredEdges(const Graph& graph, Visit visit) {
  return CountOverStoredEdges(
      graph, visit, [] { return CountOnly{}; }, [] {});
}

// Credits each triangle found to its three corners, in the counts of the
// thread that finds it: the common entry, and once the merge is done, the two
// ends of the edge as many times as the merge found entries. The count of the
// second end is anywhere in the array: it is fetched while the merge runs. A
// merge that found nothing adds its zero to the first end twice, so that the
// second's line is not written back for nothing (most merges of a uniform
// graph); no branch, since on a skewed one that is a toss-up. A node's
// triangles are edges between its neighbours, each an entry of the lists, so
// a CornerCount of the offsets' width holds them.
template <typename CornerCount>
struct CornerCredit {
  static constexpr bool kNamesEntries = true;
  struct Edge {
    node_t first = 0, second = 0;
  };
  void Added(const Edge& edge) { __builtin_prefetch(counts + edge.second, 1); }
  void Found(node_t x) { ++counts[x]; }
  void Retired(const Edge& edge, uint64_t common) {
    counts[edge.first] += static_cast<CornerCount>(common);
    const node_t mask = -static_cast<node_t>(common != 0);
    counts[edge.first ^ ((edge.first ^ edge.second) & mask)] += static_cast<CornerCount>(common);
  }
  CornerCount* counts;
};

}  // namespace

TriangleCount CountTrianglesByMerge(const Graph& graph) {
  return CountOverStoredEdges(
      graph,
      [](MergePool<>& merges, const auto& lists, uint64_t i, node_t v, uint64_t&) -> uint64_t {
        merges.Add(lists.List(i), lists.List(v));
        return 0;
      });
}

TriangleCount CountTrianglesByFingerSearch(const Graph& graph) {
  return CountOverStoredEdges(graph,
                              [](MergePool<>& merges, const auto& lists, uint64_t i, node_t v,
                                 uint64_t& computation) -> uint64_t {
                                const auto [a, b] = ShortAndLong(lists.List(i), lists.List(v));
                                if (MergeBoth(a, b)) {
                                  merges.Add(a, b);
                                  return 0;
                                }
                                return FingerSearch(a, b, computation);
                              });
}

namespace {

template <typename CornerCount>
std::vector<uint64_t> CountCorners(const Graph& graph) {
  const uint64_t n = graph.size();
  const uint64_t threads = ThreadCount();
  // A count for every node on every thread, summed node by node at the end:
  // each thread adds to its own, so that the hubs, which close most
  // triangles, are not fought over. Fresh pages from calloc are zero already:
  // no pass writes the zeros (60 MB at 15 threads on 2^20 nodes), and pages
  // that no thread credits are never written.
  std::unique_ptr<CornerCount, decltype(&std::free)> counts(nullptr, &std::free);
  const auto prepare = [&] {
    // Beside the graph and the survey's work by node: the threads' counts,
    // then their sums.
    CheckPeakFits("counting the triangles of every node", n,
                  graph.HeldBytes() + 2 * n * sizeof(uint64_t) + threads * n * sizeof(CornerCount));
    counts.reset(static_cast<CornerCount*>(std::calloc(threads * n + 1, sizeof(CornerCount))));
    if (!counts) throw std::bad_alloc();
  };
  const auto credit = [&] {
    return CornerCredit<CornerCount>{counts.get() + uint64_t(omp_get_thread_num()) * n};
  };
  CountOverStoredEdges(
      graph,
      [](MergePool<CornerCredit<CornerCount>>& merges, const auto& lists, uint64_t i, node_t v,
         uint64_t&) -> uint64_t {
        merges.Add(lists.List(i), lists.List(v), {node_t(i), v});
        return 0;
      },
      credit, prepare);
  std::vector<uint64_t> triangles(n);
  ForEachBlock(n, grain::kCheckItems, [&](uint64_t, uint64_t begin, uint64_t end) {
    for (uint64_t v = begin; v < end; ++v) {
      uint64_t sum = 0;
      for (uint64_t t = 0; t < threads; ++t) sum += counts.get()[t * n + v];
      triangles[v] = sum;
    }
  });
  return triangles;
}

}  // namespace

std::vector<uint64_t> CountTrianglesOfNodes(const Graph& graph) {
  return graph.HasWideOffsets() ? CountCorners<uint64_t>(graph) : CountCorners<edge_t>(graph);
}
