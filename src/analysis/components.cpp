#include "analysis/components.h"

#include <algorithm>
#include <cstdint>

#include "graph/entry_lists.h"
#include "graph/memory_limit.h"
#include "graph/node_checks.h"
#include "graph/with_offsets.h"
#include "io/progress.h"
#include "util/for_each_block.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/phase.h"

namespace {

// The entries at the head of every list linked first, one round each, and
// the trees flattened: on the graphs met in practice one entry a node joins
// most nodes of a large component under its root, so that most of the other
// entries find both ends under one root in two reads and change nothing.
constexpr uint64_t kSampledEntries = 1;

constexpr uint64_t kNoEntry = ~uint64_t{0};

// Up to this many threads the lists are linked in order on one: the parallel
// linking's first round and its flattening cost more than a second thread
// saves (rmat20: 37 ms in order, 50 ms on two threads, 33 ms on four).
constexpr unsigned kMostThreadsInListOrder = 2;

// Union by the smaller root on a parent array that the threads share: a root
// is its own parent and every other node's parent lies below it, so a tree's
// root is its smallest node. A node's parent only ever moves up its tree (to
// any ancestor: a thread may hang a node lower than another just did, never
// outside the tree); a link is a compare-and-swap on a root, and a link that
// loses a race goes on from where the winner left the trees.
class Forest {
 public:
  explicit Forest(node_t* parent) : parent_(parent) {}

  node_t Parent(node_t x) const { return __atomic_load_n(parent_ + x, __ATOMIC_RELAXED); }

  // The root of x's tree, the path halved on the way: each node passed is
  // hung under its grandparent, so that the trees stay shallow.
  node_t Find(node_t x) const {
    for (node_t up = Parent(x);; up = Parent(x)) {
      const node_t grand = Parent(up);
      if (grand == up) return up;
      __atomic_store_n(parent_ + x, grand, __ATOMIC_RELAXED);
      x = grand;
    }
  }

  void Link(node_t u, node_t v) const {
    for (;;) {
      const node_t a = Find(u), b = Find(v);
      if (a == b) return;
      node_t high = std::max(a, b);
      if (__atomic_compare_exchange_n(parent_ + high, &high, std::min(a, b), false,
                                      __ATOMIC_RELAXED, __ATOMIC_RELAXED))
        return;
      // The higher root was linked meanwhile: on from the roots found.
      u = a;
      v = b;
    }
  }

  // Every node of [begin, end) made a child of its root. Other nodes may be
  // flattened at once: no root changes.
  void Flatten(uint64_t begin, uint64_t end) const {
    for (uint64_t x = begin; x < end; ++x) {
      node_t root = Parent(static_cast<node_t>(x));
      for (node_t up = Parent(root); up != root; up = Parent(root)) root = up;
      __atomic_store_n(parent_ + x, root, __ATOMIC_RELAXED);
    }
  }

 private:
  node_t* parent_;
};

// The first entry, in list order, met beyond the graph. Every entry is met
// once, so it is the first of the lists as they were read, whatever the
// threads.
class FirstEntryBeyond {
 public:
  void Note(uint64_t entry, uint64_t node, node_t target) {
#pragma omp critical(components_entry_beyond)
    if (entry < entry_) {
      entry_ = entry;
      node_ = node;
      target_ = target;
    }
  }

  void Refuse(node_t nodes) const {
    if (entry_ != kNoEntry) CheckNeighbour(node_, target_, nodes);
  }

 private:
  uint64_t entry_ = kNoEntry;
  uint64_t node_ = 0;
  node_t target_ = 0;
};

// Links the union-find over entry k of node u's list, v, as ForEachEdgeOnce
// sees the edges: an entry not above its node is the other end's.
class EntryLinker {
 public:
  EntryLinker(const Forest& forest, node_t nodes, const node_t* targets)
      : forest_(forest), nodes_(nodes), targets_(targets) {}

  void Link(uint64_t u, uint64_t k, node_t v) {
    if (v <= u) return;
    // Read once: a mapped file may change under the run.
    if (v >= nodes_) {
      beyond_.Note(k, u, v);
      return;
    }
    forest_.Link(static_cast<node_t>(u), v);
  }

  // Entries [first, last) of u's list. An entry whose parent is a root that u
  // had lies in u's tree already: two reads, and no link.
  void LinkList(uint64_t u, uint64_t first, uint64_t last) {
    // Local copies stay in registers; the members would be read again after
    // every atomic read of a parent.
    const Forest forest = forest_;
    const node_t nodes = nodes_;
    const node_t* const targets = targets_;
    const node_t root = forest.Parent(forest.Parent(static_cast<node_t>(u)));
    for (uint64_t k = first; k < last; ++k) {
      const node_t v = targets[k];
      if (v <= u || (v < nodes && forest.Parent(v) == root)) continue;
      Link(u, k, v);
    }
  }

  void RefuseEntriesBeyond() const { beyond_.Refuse(nodes_); }

 private:
  const Forest& forest_;
  node_t nodes_;
  const node_t* targets_;  // the entries of every list, one after the other
  FirstEntryBeyond beyond_;
};

void FlattenAll(const Forest& forest, uint64_t n) {
  ForEachBlock(n, grain::kComponentNodes,
               [&](uint64_t, uint64_t begin, uint64_t end) { forest.Flatten(begin, end); });
}

// The root of x's tree on one thread, the path halved on the way.
node_t FindInOrder(node_t* parent, node_t x) {
  while (parent[x] != x) {
    const node_t grand = parent[parent[x]];
    parent[x] = grand;
    x = grand;
  }
  return x;
}

// One thread's union by the smaller root, over the lists in order with plain
// reads and writes. A node's root is found once for its list and follows the
// links its entries make. Most entries name a node that an earlier list hung
// straight under that root (on rmat20 96 %): one read of a parent, taken from
// the cache since it is fetched a few entries ahead, and no find.
template <typename Lists>
void LinkInListOrder(const Lists& lists, node_t* parent, FirstEntryBeyond& beyond,
                     ProgressReporter& progress) {
  constexpr uint64_t kFetchAhead = 32;
  const uint64_t n = lists.nodes();
  const uint64_t entries = lists.entries();
  for (uint64_t begin = 0; begin < n; begin += grain::kComponentNodes) {
    const uint64_t end = std::min(n, begin + grain::kComponentNodes);
    for (uint64_t u = begin; u < end; ++u) {
      node_t root = FindInOrder(parent, static_cast<node_t>(u));
      for (uint64_t k = lists.Begin(u); k < lists.End(u); ++k) {
        if (k + kFetchAhead < entries)
          __builtin_prefetch(parent + std::min<uint64_t>(lists.Target(k + kFetchAhead), n - 1));
        const node_t v = lists.Target(k);
        if (v <= u) continue;
        if (v >= n) {
          beyond.Note(k, u, v);
          continue;
        }
        if (parent[v] == root) continue;
        const node_t other = FindInOrder(parent, v);
        if (other < root) {
          parent[root] = other;
          root = other;
        } else if (other > root) {
          parent[other] = root;
        }
      }
    }
    progress.advance(end - begin);
  }
  // Every parent lies below its node, so in ascending order a node's parent
  // already names its root.
  for (uint64_t x = 0; x < n; ++x) parent[x] = parent[parent[x]];
}

// On one or two threads the lists in order on one. On more, the sampled
// entries first, round by round, each round's trees flattened; then every
// other entry in ranges of entries, so that a hub's long list is shared out;
// then the trees flattened, each node's parent its root.
template <typename Offset>
std::vector<node_t> ComponentIdsOf(const Graph& graph, Span<Offset> offsets) {
  const ScopedPhase phase("finding connected components");
  const node_t n = graph.size();
  CheckNodeArraysFit(n, sizeof(node_t));
  CheckPeakFits("finding the connected components", n,
                graph.HeldBytes() + uint64_t{n} * sizeof(node_t));
  ProgressReporter progress("Connected components");
  std::vector<node_t> parent(n);
  ForEachBlock(n, grain::kComponentNodes, [&](uint64_t, uint64_t begin, uint64_t end) {
    for (uint64_t x = begin; x < end; ++x) parent[x] = static_cast<node_t>(x);
  });
  const EntryListsOf lists(offsets, graph.edge_data().data());
  if (ThreadsFor(n + lists.entries(), grain::kComponentEntries) <= kMostThreadsInListOrder) {
    FirstEntryBeyond beyond;
    LinkInListOrder(lists, parent.data(), beyond, progress);
    beyond.Refuse(n);
    return parent;
  }
  const Forest forest(parent.data());
  EntryLinker linker(forest, n, graph.edge_data().data());
  for (uint64_t round = 0; round < kSampledEntries; ++round) {
    ForEachBlock(n, grain::kComponentNodes, [&](uint64_t, uint64_t begin, uint64_t end) {
      for (uint64_t u = begin; u < end; ++u) {
        const uint64_t k = lists.Begin(u) + round;
        if (k < lists.End(u)) linker.Link(u, k, lists.Target(k));
      }
    });
    FlattenAll(forest, n);
  }
  // A tick a node, as the range that holds its list's start ends; the
  // empty lists after the last entry at the end.
  const auto first_starting_at = [&](uint64_t k) -> uint64_t {
    return std::lower_bound(offsets.data(), offsets.data() + n, k) - offsets.data();
  };
  ForEachBlock(lists.entries(), grain::kComponentEntries,
               [&](uint64_t, uint64_t begin, uint64_t end) {
                 for (uint64_t u = lists.NodeOfEntry(begin); u < n && lists.Begin(u) < end; ++u)
                   linker.LinkList(u, std::max(begin, lists.Begin(u) + kSampledEntries),
                                   std::min(end, lists.End(u)));
                 progress.advance(first_starting_at(end) - first_starting_at(begin));
               });
  progress.advance(n - first_starting_at(lists.entries()));
  linker.RefuseEntriesBeyond();
  FlattenAll(forest, n);
  return parent;
}

// The component of most nodes among a sample of evenly spaced nodes (the
// smallest name of equals): the one whose size the threads count on their own.
node_t CommonComponent(const std::vector<node_t>& component) {
  constexpr uint64_t kSample = 1024;
  const uint64_t n = component.size();
  std::vector<node_t> sample;
  for (uint64_t s = 0; s < std::min(n, kSample); ++s) sample.push_back(component[s * n / kSample]);
  std::sort(sample.begin(), sample.end());
  node_t common = 0;
  uint64_t most = 0;
  for (uint64_t begin = 0, end = 0; begin < sample.size(); begin = end) {
    while (end < sample.size() && sample[end] == sample[begin]) ++end;
    if (end - begin > most) {
      most = end - begin;
      common = sample[begin];
    }
  }
  return common;
}

// The nodes of each component but its name, under its name: a component of
// one node, an isolated node, takes no step. Nodes of the common component
// are counted by each block on its own and added once; the others take an
// atomic step each.
std::vector<node_t> NodesBesideTheName(const std::vector<node_t>& component) {
  const uint64_t n = component.size();
  std::vector<node_t> beside(n, 0);
  if (n == 0) return beside;
  const node_t common = CommonComponent(component);
  ForEachBlock(n, grain::kComponentNodes, [&](uint64_t, uint64_t begin, uint64_t end) {
    node_t in_common = 0;
    for (uint64_t x = begin; x < end; ++x) {
      const node_t c = component[x];
      if (c == x) continue;
      if (c == common) {
        ++in_common;
        continue;
      }
#pragma omp atomic update
      ++beside[c];
    }
#pragma omp atomic update
    beside[common] += in_common;
  });
  return beside;
}

// The edges of the component `largest`, each at its smaller end.
template <typename Offset>
uint64_t EdgesOfComponent(const EntryListsOf<Offset>& lists, const std::vector<node_t>& component,
                          node_t largest) {
  const uint64_t n = lists.nodes();
  uint64_t edges = 0;
#pragma omp parallel for num_threads(ThreadsFor(n + lists.entries(), grain::kCheckItems)) \
    schedule(dynamic, grain::kListNodes) reduction(+ : edges)
  for (uint64_t u = 0; u < n; ++u) {
    if (component[u] != largest) continue;
    for (uint64_t k = lists.Begin(u); k < lists.End(u); ++k) edges += lists.Target(k) > u ? 1 : 0;
  }
  return edges;
}

}  // namespace

std::vector<node_t> ComponentIds(const Graph& graph) {
  return WithOffsets(graph, [&](auto offsets) { return ComponentIdsOf(graph, offsets); });
}

ComponentSummary SummarizeComponents(const Graph& graph, const std::vector<node_t>& component) {
  const ScopedPhase phase("summarizing the components");
  const uint64_t n = component.size();
  CheckNodeArraysFit(n, sizeof(node_t));
  CheckPeakFits("summarizing the components", n, graph.HeldBytes() + 2 * n * sizeof(node_t));
  const std::vector<node_t> beside = NodesBesideTheName(component);

  ComponentSummary summary;
  uint64_t components = 0, isolated = 0;
  // The size above, the complement of the name below: the largest of these is
  // the largest component of the smallest name.
  uint64_t best = 0;
#pragma omp parallel for num_threads(ThreadsFor(n, grain::kCheckItems)) schedule(static) \
    reduction(+ : components, isolated) reduction(max : best)
  for (uint64_t x = 0; x < n; ++x) {
    if (component[x] != x) continue;
    ++components;
    isolated += beside[x] == 0 ? 1 : 0;
    best = std::max(best, (uint64_t{beside[x]} + 1) << 32 | (0xFFFFFFFFu - x));
  }
  summary.components = components;
  summary.isolated = isolated;
  summary.with_edges = components - isolated;
  summary.largest = best >> 32;
  if (n == 0) return summary;

  const node_t largest = static_cast<node_t>(0xFFFFFFFFu - (best & 0xFFFFFFFFu));
  summary.largest_edges = WithOffsets(graph, [&](auto offsets) {
    return EdgesOfComponent(EntryListsOf(offsets, graph.edge_data().data()), component, largest);
  });
  return summary;
}
