// The peeling against the bucket-list algorithm written out plainly, on fixed
// and seeded random graphs, and its refusals of lists no simple graph has; the
// parallel core numbers against the peeling's, at several thread counts.
#include "analysis/degeneracy_order.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/core_numbers.h"
#include "captured_progress.h"
#include "scoped_threads.h"
#include "test_graphs.h"
#include "util/parallel.h"

namespace {

using Values = std::vector<node_t>;

// One growable array per degree; the back of the smallest non-empty one goes
// first; a neighbour leaves its bucket by a swap with the back and is appended
// to the bucket one lower; the search starts again from bucket 0.
DegeneracyOrder ReferencePeel(const Lists& lists) {
  const uint64_t n = lists.size();
  std::vector<std::vector<uint64_t>> buckets(n);
  std::vector<uint64_t> degree(n), position(n);
  std::vector<bool> removed(n, false);
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t d = lists[i].size();
    buckets[d].push_back(i);
    degree[i] = d;
    position[i] = buckets[d].size() - 1;
  }
  DegeneracyOrder result;
  uint64_t j = 0;
  node_t core = 0;
  for (uint64_t step = 0; step < n; ++step) {
    while (buckets[j].empty()) ++j;
    const uint64_t u = buckets[j].back();
    buckets[j].pop_back();
    result.order.push_back(static_cast<node_t>(u));
    core = std::max(core, static_cast<node_t>(j));
    result.core_values.push_back(core);
    removed[u] = true;
    for (const node_t x : lists[u]) {
      if (removed[x]) continue;
      std::vector<uint64_t>& bucket = buckets[degree[x]];
      const uint64_t back = bucket.back();
      bucket[position[x]] = back;
      position[back] = position[x];
      bucket.pop_back();
      --degree[x];
      buckets[degree[x]].push_back(x);
      position[x] = buckets[degree[x]].size() - 1;
    }
    j = 0;
  }
  return result;
}

// Size of the k-core for every k by deleting nodes of degree below k until
// none is left, for k = 0, 1, ... while the core is not empty.
Values ReferenceKCoreSizes(const Lists& lists) {
  Values sizes;
  for (uint64_t k = 0;; ++k) {
    std::vector<bool> alive(lists.size(), true);
    for (bool changed = true; changed;) {
      changed = false;
      for (uint64_t u = 0; u < lists.size(); ++u) {
        if (!alive[u]) continue;
        const uint64_t degree =
            std::count_if(lists[u].begin(), lists[u].end(), [&](node_t x) { return alive[x]; });
        if (degree < k) alive[u] = false, changed = true;
      }
    }
    const node_t size = static_cast<node_t>(std::count(alive.begin(), alive.end(), true));
    if (size == 0) return sizes;
    sizes.push_back(size);
  }
}

std::string ErrorOf(const Lists& lists) {
  try {
    ComputeDegeneracyOrder(FromLists(lists));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(DegeneracyOrder, SmallGraphsGiveTheirOrderCoreValuesAndCoreSizes) {
  const struct {
    const char* what;
    node_t nodes;
    Edges edges;
    Values order, core_values, kcore_sizes;
  } cases[] = {
      {"triangle", 3, {{0, 1}, {1, 2}, {0, 2}}, {2, 1, 0}, {2, 2, 2}, {3, 3, 3}},
      {"path", 3, {{0, 1}, {1, 2}}, {2, 1, 0}, {1, 1, 1}, {3, 3}},
      {"star", 5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, {4, 3, 2, 0, 1}, {1, 1, 1, 1, 1}, {5, 5}},
      {"K4 and a path",
       6,
       {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 5}},
       {5, 4, 3, 2, 1, 0},
       {1, 1, 3, 3, 3, 3},
       {6, 6, 4, 4}},
      {"one node", 1, {}, {0}, {0}, {1}},
      {"two nodes", 2, {}, {1, 0}, {0, 0}, {2}},
      {"no nodes", 0, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    const DegeneracyOrder peeling =
        ComputeDegeneracyOrder(FromLists(SymmetricLists(c.nodes, c.edges)));
    EXPECT_EQ(peeling.order, c.order) << c.what;
    EXPECT_EQ(peeling.core_values, c.core_values) << c.what;
    EXPECT_EQ(KCoreSizes(peeling.core_values), c.kcore_sizes) << c.what;
  }
}

TEST(DegeneracyOrder, MatchesTheBucketListsOnRandomGraphs) {
  std::mt19937_64 random(20240611);
  for (int round = 0; round < 400; ++round) {
    const bool skewed = round % 2 == 1;
    const node_t nodes = 1 + random() % 120;
    const uint64_t edges = random() % (4 * nodes + 1);
    Lists lists = SymmetricLists(nodes, RandomEdges(random, nodes, edges, skewed));
    // The list order decides which neighbour moves first; lists read in place
    // need not be ascending.
    if (round % 3 == 0)
      for (auto& list : lists) std::shuffle(list.begin(), list.end(), random);
    const DegeneracyOrder expected = ReferencePeel(lists);
    const DegeneracyOrder peeling = ComputeDegeneracyOrder(FromLists(lists));
    ASSERT_EQ(peeling.order, expected.order) << "round " << round;
    ASSERT_EQ(peeling.core_values, expected.core_values) << "round " << round;
    if (round % 10 == 0) {
      ASSERT_EQ(KCoreSizes(peeling.core_values), ReferenceKCoreSizes(lists)) << "round " << round;
    }
  }
}

// Graphs of thousands of nodes, whose buckets run over many blocks: ties
// everywhere (every node of one degree, leaves of stars, a grid), and random
// ones with hubs or without.
TEST(DegeneracyOrder, MatchesTheBucketListsOnLargeTieHeavyAndSkewedGraphs) {
  std::mt19937_64 random(31);
  Edges circulant, stars, grid;
  for (node_t i = 0; i < 3000; ++i)
    for (node_t k = 1; k <= 4; ++k) circulant.emplace_back(i, (i + k) % 3000);
  for (node_t hub = 0; hub < 3000; hub += 500)
    for (node_t leaf = hub + 1; leaf < hub + 500; ++leaf) stars.emplace_back(hub, leaf);
  stars.emplace_back(0, 500);
  for (node_t r = 0; r < 60; ++r)
    for (node_t c = 0; c < 60; ++c) {
      if (c + 1 < 60) grid.emplace_back(r * 60 + c, r * 60 + c + 1);
      if (r + 1 < 60) grid.emplace_back(r * 60 + c, (r + 1) * 60 + c);
    }
  const struct {
    const char* what;
    node_t nodes;
    Edges edges;
  } cases[] = {
      {"circulant of degree 8", 3000, circulant},
      {"stars", 3000, stars},
      {"grid", 3600, grid},
      {"skewed", 5000, RandomEdges(random, 5000, 30000, true)},
      {"uniform", 5000, RandomEdges(random, 5000, 40000, false)},
  };
  for (const auto& c : cases) {
    Lists lists = SymmetricLists(c.nodes, c.edges);
    for (int shuffled = 0; shuffled < 2; ++shuffled) {
      if (shuffled)
        for (auto& list : lists) std::shuffle(list.begin(), list.end(), random);
      const DegeneracyOrder expected = ReferencePeel(lists);
      const DegeneracyOrder peeling = ComputeDegeneracyOrder(FromLists(lists));
      EXPECT_EQ(peeling.order, expected.order) << c.what;
      EXPECT_EQ(peeling.core_values, expected.core_values) << c.what;
    }
  }
}

TEST(DegeneracyOrder, DenseGraphsReachHighCores) {
  std::mt19937_64 random(7);
  for (const node_t nodes : {30u, 64u}) {
    Edges edges = CompleteEdges(nodes);
    // Drop a random fifth of the complete graph's edges.
    edges.erase(std::remove_if(edges.begin(), edges.end(), [&](auto) { return random() % 5 == 0; }),
                edges.end());
    const Lists lists = SymmetricLists(nodes, edges);
    const DegeneracyOrder peeling = ComputeDegeneracyOrder(FromLists(lists));
    EXPECT_EQ(peeling.order, ReferencePeel(lists).order);
    EXPECT_EQ(KCoreSizes(peeling.core_values), ReferenceKCoreSizes(lists));
  }
  const DegeneracyOrder complete =
      ComputeDegeneracyOrder(FromLists(SymmetricLists(40, CompleteEdges(40))));
  EXPECT_EQ(complete.core_values, Values(40, 39));
}

TEST(DegeneracyOrder, RefusesListsThatWouldIndexPastItsTables) {
  const struct {
    const char* what;
    Lists lists;
    std::string message;
  } cases[] = {
      {"degree equal to the node count",
       {{1, 1}, {0}},
       "Degree too large: node 0 has 2 neighbours in a graph of 2 nodes"},
      {"self-loop filling the list",
       {{0}},
       "Degree too large: node 0 has 1 neighbours in a graph of 1 nodes"},
      {"target beyond the graph",
       {{}, {7}, {}},
       "Neighbour out of range: node 1 lists 7 in a graph of 3 nodes"},
      {"target at the node count",
       {{3}, {}, {}},
       "Neighbour out of range: node 0 lists 3 in a graph of 3 nodes"},
      // Removing 2 lowers 0 to degree 1; then 0 goes before 1 and lowers it twice.
      {"a neighbour listed more often than it lists back",
       {{1, 1}, {3}, {0}, {}, {}},
       "Adjacency lists not symmetric: node 0 lists 1, which has no neighbour left"},
      // Removing 3 and 2 lowers 0 to degree 1, after 1: the fault met first in
      // 0's list is the second 1, before the 10.
      {"a neighbour listed twice before a target beyond the graph",
       {{1, 1, 10}, {5}, {0}, {0}, {}, {}, {}, {}, {}, {}},
       "Adjacency lists not symmetric: node 0 lists 1, which has no neighbour left"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.lists), c.message) << c.what;
}

// One id names a graph of 2^32 - 1 nodes; the peeling's arrays for it (28
// bytes a node with the graph's offsets) are refused before any is made.
TEST(DegeneracyOrder, RefusesANodeCountWhoseArraysCannotFit) {
  struct NodesOnly : Graph {
    node_t size() const override { return 0xFFFFFFFF; }
    node_t degree(uint64_t) const override { throw std::logic_error("degree read"); }
    Span<node_t> neighs(uint64_t) const override { throw std::logic_error("list read"); }
    Span<edge_t> offset_data() const override { throw std::logic_error("offsets read"); }
    Span<node_t> edge_data() const override { throw std::logic_error("targets read"); }
  };
  const uint64_t memory = uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE));
  if (memory >= uint64_t{0xFFFFFFFF} * 28) GTEST_SKIP() << "this machine holds the arrays";
  const std::function<void(const Graph&)> peels[] = {
      [](const Graph& graph) { ComputeDegeneracyOrder(graph); },
      [](const Graph& graph) { ComputeCoreNumbers(graph); }};
  for (const auto& peel : peels) {
    try {
      peel(NodesOnly());
      FAIL() << "the peeling started";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(
          std::string(e.what()).rfind("A graph of 4294967295 nodes needs 120259084260 bytes for "
                                      "its node arrays, more than the ",
                                      0),
          0u)
          << e.what();
    }
  }
}

// Arbitrary lists below the degree limit: either one of the refusals or an
// order that holds every node once, never a read past a table.
TEST(DegeneracyOrder, ArbitraryListsAreRefusedOrPeeledWhole) {
  std::mt19937_64 random(99);
  int peeled = 0;
  for (int round = 0; round < 300; ++round) {
    const node_t nodes = 1 + random() % 12;
    Lists lists(nodes);
    for (auto& list : lists) {
      list.resize(random() % nodes);
      for (node_t& x : list) x = random() % (nodes + (round % 4 == 0 ? 1 : 0));
    }
    try {
      DegeneracyOrder peeling = ComputeDegeneracyOrder(FromLists(lists));
      std::sort(peeling.order.begin(), peeling.order.end());
      Values all(nodes);
      std::iota(all.begin(), all.end(), 0);
      ASSERT_EQ(peeling.order, all);
      ASSERT_TRUE(std::is_sorted(peeling.core_values.begin(), peeling.core_values.end()));
      ++peeled;
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      ASSERT_TRUE(message.rfind("Neighbour out of range: ", 0) == 0 ||
                  message.rfind("Adjacency lists not symmetric: ", 0) == 0)
          << message;
    }
  }
  EXPECT_GT(peeled, 0);
}

// Lists with repeats, which no simple graph has, can need a bucket above the
// bound that the degrees give (here two nodes of degree 5 among isolated
// ones: the bound is 3): the peel starts again with every bucket, and prints
// each progress line once.
TEST(DegeneracyOrder, ListsOutgrowingTheBoundGiveTheBucketListsOrderAndEachLineOnce) {
  Lists lists(20002);
  lists[20000] = Values(5, 20001);
  lists[20001] = Values(5, 20000);
  testing::internal::CaptureStderr();
  const DegeneracyOrder peeling = ComputeDegeneracyOrder(FromLists(lists));
  const std::string progress = testing::internal::GetCapturedStderr();
  const DegeneracyOrder expected = ReferencePeel(lists);
  EXPECT_EQ(peeling.order, expected.order);
  EXPECT_EQ(peeling.core_values, expected.core_values);
  uint64_t lines = 0;
  for (size_t at = progress.find("Degeneracy order:"); at != std::string::npos;
       at = progress.find("Degeneracy order:", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u) << progress;  // at 8192 and 16384 steps, and the last
}

// The core number of each node as the peeling gives it: the core value of the
// step that removed it.
Values CoreNumbersOf(const DegeneracyOrder& peeling) {
  Values core(peeling.order.size());
  for (uint64_t step = 0; step < core.size(); ++step)
    core[peeling.order[step]] = peeling.core_values[step];
  return core;
}

constexpr unsigned kThreadCounts[] = {1, 2, 3, 8};

// A hub joined to each of `leaves` nodes, the hub first.
Edges StarEdges(node_t hub, node_t first_leaf, node_t leaves) {
  Edges edges;
  for (node_t i = 0; i < leaves; ++i) edges.emplace_back(hub, first_leaf + i);
  return edges;
}

Edges PathEdges(node_t nodes) {
  Edges edges;
  for (node_t i = 0; i + 1 < nodes; ++i) edges.emplace_back(i, i + 1);
  return edges;
}

// Large enough for rounds and scans split over the threads (from 262144
// nodes and entries), with hubs that many threads lower at once.
TEST(CoreNumbers, MatchTheSequentialPeelAtEveryThreadCount) {
  std::mt19937_64 random(20250101);
  Edges two_stars = StarEdges(0, 2, 300000);
  for (const auto& edge : StarEdges(1, 2, 100000)) two_stars.push_back(edge);
  Edges clique_among_isolated = CompleteEdges(60);
  for (auto& [u, v] : clique_among_isolated) u = 3 * u + 7, v = 3 * v + 7;
  const struct {
    const char* what;
    node_t nodes;
    Edges edges;
  } cases[] = {
      {"uniform", 20000, RandomEdges(random, 20000, 200000, false)},
      {"skewed", 400000, RandomEdges(random, 400000, 1000000, true)},
      {"dense skewed", 5000, RandomEdges(random, 5000, 150000, true)},
      {"complete", 300, CompleteEdges(300)},
      {"two stars sharing their leaves", 300002, two_stars},
      {"path", 5000, PathEdges(5000)},
      {"no edges", 300000, {}},
      {"a clique among isolated nodes", 3000, clique_among_isolated},
      {"one node", 1, {}},
      {"no nodes", 0, {}},
  };
  for (const auto& c : cases) {
    const InMemoryGraph graph = FromLists(SymmetricLists(c.nodes, c.edges));
    const DegeneracyOrder peeling = ComputeDegeneracyOrder(graph);
    const Values expected = CoreNumbersOf(peeling);
    for (const unsigned threads : kThreadCounts) {
      const ScopedThreads scope(threads);
      const Values core = ComputeCoreNumbers(graph);
      ASSERT_EQ(core, expected) << c.what << " at " << threads << " threads";
      ASSERT_EQ(KCoreSizes(core), KCoreSizes(peeling.core_values)) << c.what;
    }
  }
}

// A clique of `size` nodes from `first`, and a path of `tail` nodes from its
// last node on.
Edges CliqueWithTail(node_t first, node_t size, node_t tail) {
  Edges edges = CompleteEdges(size);
  for (auto& [u, v] : edges) u += first, v += first;
  for (node_t i = 0; i < tail; ++i) edges.emplace_back(first + size - 1 + i, first + size + i);
  return edges;
}

// Graphs whose levels go to the team: one level that a few seeds cascade
// through nearly the whole graph (uniform, degree about 32), hubs whose steps
// wait in the threads' tables (skewed), a dense graph of degrees about 270
// whose levels lower nodes across the scans' bound, a path that one thread
// follows alone, scanned on several threads, a clique with a long tail, and
// a dense skewed core of high degrees inside a large sparse graph.
TEST(CoreNumbers, MatchTheSequentialPeelOnLargeGraphsAtOneThreadAndAtThree) {
  std::mt19937_64 random(20260101);
  Edges core_in_sparse = RandomEdges(random, 300000, 600000, false);
  for (auto [u, v] : RandomEdges(random, 3000, 600000, true))
    core_in_sparse.emplace_back(u * 97, v * 97);
  const struct {
    const char* what;
    node_t nodes;
    Edges edges;
  } cases[] = {
      {"uniform cascade", 40000, RandomEdges(random, 40000, 640000, false)},
      {"skewed", 300000, RandomEdges(random, 300000, 1500000, true)},
      {"dense", 2500, RandomEdges(random, 2500, 340000, false)},
      {"path", 300000, PathEdges(300000)},
      {"clique with a tail", 300600, CliqueWithTail(0, 600, 300000)},
      {"dense skewed core in a sparse graph", 300000, core_in_sparse},
  };
  for (const auto& c : cases) {
    const InMemoryGraph graph = FromLists(SymmetricLists(c.nodes, c.edges));
    const Values expected = CoreNumbersOf(ComputeDegeneracyOrder(graph));
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scope(threads);
      ASSERT_EQ(ComputeCoreNumbers(graph), expected) << c.what << " at " << threads << " threads";
    }
  }
}

TEST(CoreNumbers, MatchTheSequentialPeelOnSmallRandomGraphs) {
  std::mt19937_64 random(4711);
  for (int round = 0; round < 200; ++round) {
    const node_t nodes = 1 + random() % 150;
    const Lists lists =
        SymmetricLists(nodes, RandomEdges(random, nodes, random() % (6 * nodes + 1), round % 2));
    const Values expected = CoreNumbersOf(ComputeDegeneracyOrder(FromLists(lists)));
    const ScopedThreads scope(kThreadCounts[round % 4]);
    const Values core = ComputeCoreNumbers(FromLists(lists));
    ASSERT_EQ(core, expected) << "round " << round;
    if (round % 10 == 0) {
      ASSERT_EQ(KCoreSizes(core), ReferenceKCoreSizes(lists)) << "round " << round;
    }
  }
}

// What a peel printed and gave: its message or its core numbers, and its
// progress lines without their times.
struct Outcome {
  std::string error;
  Values core;
  std::string progress;
  bool operator==(const Outcome& other) const {
    return error == other.error && core == other.core && progress == other.progress;
  }
};

template <typename Peel>
Outcome OutcomeOf(Peel peel) {
  Outcome outcome;
  const CapturedProgress captured;
  try {
    outcome.core = peel();
  } catch (const std::runtime_error& e) {
    outcome.error = e.what();
  }
  outcome.progress = captured.Text();
  return outcome;
}

void ExpectTheSequentialOutcome(const Lists& lists, const std::string& what) {
  const InMemoryGraph graph = FromLists(lists);
  const Outcome expected = OutcomeOf([&] { return CoreNumbersOf(ComputeDegeneracyOrder(graph)); });
  for (const unsigned threads : kThreadCounts) {
    const ScopedThreads scope(threads);
    const Outcome outcome = OutcomeOf([&] { return ComputeCoreNumbers(graph); });
    EXPECT_TRUE(outcome == expected) << what << " at " << threads << " threads: \"" << outcome.error
                                     << "\" against \"" << expected.error << "\"\n"
                                     << outcome.progress << "against\n"
                                     << expected.progress;
  }
}

// Lists of no simple graph long enough for the team's count of the entries
// naming each node: the sequential peel's outcome at every thread count.
TEST(CoreNumbers, LargeListsOfNoSimpleGraphGiveTheSequentialPeelsOutcomeAtEveryThreadCount) {
  const Lists path = SymmetricLists(300000, PathEdges(300000));
  Lists not_listed_back = path, beyond = path;
  not_listed_back[250000].push_back(7);
  beyond[200000].push_back(300000);
  ExpectTheSequentialOutcome(not_listed_back, "a long path with an entry not listed back");
  ExpectTheSequentialOutcome(beyond, "a long path with a target beyond it");
}

// Lists no simple graph has: the sequential peel's refusal, at its step and
// after its progress lines, or its answer where it accepts them.
TEST(CoreNumbers, ListsOfNoSimpleGraphGiveTheSequentialPeelsOutcome) {
  // A long path, so that the peel prints progress lines before it stops.
  const Lists path = SymmetricLists(20000, PathEdges(20000));
  const auto path_with = [&](node_t node, node_t target) {
    Lists lists = path;
    lists[node].push_back(target);
    return lists;
  };
  const struct {
    const char* what;
    Lists lists;
  } cases[] = {
      {"degree equal to the node count", {{1, 1}, {0}}},
      {"target beyond the graph", {{}, {7}, {}}},
      {"a neighbour listed more often than it lists back", {{1, 1}, {3}, {0}, {}, {}}},
      {"a self-loop", {{0, 1}, {0}}},
      {"a repeat listed back as often", {{1, 1}, {0, 0}, {}}},
      {"an entry not listed back", {{1}, {}, {}}},
      {"descending lists", {{2, 1}, {0}, {0}}},
      // As many entries above their node as below, some not listed back.
      {"ascending lists not listed back", {{1}, {0, 2, 5}, {0, 1, 3, 5}, {0}, {5}, {0, 3}}},
      {"a path with a target beyond it, late", path_with(19990, 20000)},
      {"a path with a target beyond it, early", path_with(0, 20001)},
      {"a path with an entry not listed back", path_with(15000, 3)},
      {"a path with ascending entries not listed back, as many above as below",
       [&] {
         Lists lists = path_with(0, 5000);
         lists[19999].insert(lists[19999].begin(), 3);
         return lists;
       }()},
  };
  for (const auto& c : cases) ExpectTheSequentialOutcome(c.lists, c.what);

  // Every other round the lists are ascending and free of their own node, as
  // a reader's are, but still need not list each entry back.
  std::mt19937_64 random(99);
  for (int round = 0; round < 300; ++round) {
    const node_t nodes = 1 + random() % 12;
    Lists lists(nodes);
    for (node_t u = 0; u < nodes; ++u) {
      auto& list = lists[u];
      list.resize(random() % nodes);
      for (node_t& x : list) x = random() % (nodes + (round % 4 == 0 ? 1 : 0));
      if (round % 2 == 1) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        list.erase(std::remove(list.begin(), list.end(), u), list.end());
      }
    }
    ExpectTheSequentialOutcome(lists, "arbitrary lists, round " + std::to_string(round));
  }
}

}  // namespace
