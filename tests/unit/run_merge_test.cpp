// The sorted runs and their merge against a plain oracle: the lists of the
// set of the pairs, whatever the pairs per run, the thread count or the shape
// (a hub whose source outweighs every range, repeats across runs, no pairs).
#include "graph/run_merge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "graph/pair_buffer.h"
#include "graph/sorted_runs.h"
#include "scoped_threads.h"
#include "temp_dir.h"
#include "test_graphs.h"

namespace {

// Each pair (s, t) as t in the list of s, every list ascending, repeats once.
Lists OracleLists(uint64_t nodes, const Edges& pairs) {
  std::vector<std::set<node_t>> sets(nodes);
  for (const auto& [s, t] : pairs) sets[s].insert(t);
  Lists lists;
  for (const auto& set : sets) lists.emplace_back(set.begin(), set.end());
  return lists;
}

struct MergeCase {
  const char* name;
  node_t nodes;
  uint64_t pairs;
  enum { kUniform, kHub, kRepeats } shape;
};
constexpr MergeCase kMergeCases[] = {
    {"no pairs", 5, 0, MergeCase::kUniform},        {"tiny", 3, 20, MergeCase::kUniform},
    {"uniform", 4000, 150000, MergeCase::kUniform}, {"a hub", 1000, 120000, MergeCase::kHub},
    {"repeats", 300, 100000, MergeCase::kRepeats},
};

Edges CasePairs(const MergeCase& c, std::mt19937_64& random) {
  Edges pairs;
  for (uint64_t k = 0; k < c.pairs; ++k) {
    node_t s = static_cast<node_t>(random() % c.nodes), t = static_cast<node_t>(random() % c.nodes);
    if (c.shape == MergeCase::kHub && k % 3 != 0) s = 0;
    if (c.shape == MergeCase::kRepeats) s %= 7, t %= 11;
    pairs.emplace_back(s, t);
  }
  return pairs;
}

TEST(RunMerge, MergedRunsGiveTheListsOfTheSetOfThePairsAtOneThreadAndAtThree) {
  std::mt19937_64 random(23);
  for (const MergeCase& c : kMergeCases) {
    const Edges pairs = CasePairs(c, random);
    const Lists expected = OracleLists(c.nodes, pairs);
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      for (const uint64_t per_run : {uint64_t{1000}, uint64_t{70000}, uint64_t{1} << 20}) {
        const std::string what = std::string(c.name) + ", " + std::to_string(threads) +
                                 " threads, " + std::to_string(per_run) + " pairs a run";
        TempDir dir;
        SortedRuns runs(dir.path());
        PairBuffer buffer;
        for (const auto& [s, t] : pairs) {
          buffer.push_back(s, t);
          if (buffer.size() == per_run) runs.Add(buffer);
        }
        runs.Add(buffer);
        EXPECT_EQ(buffer.size(), 0u) << what;
        const std::unique_ptr<RunMergedGraph> graph = MergeRuns(runs, c.nodes);
        EXPECT_EQ(ListsOf(*graph), expected) << what;
        EXPECT_EQ(graph->edges(), graph->offset_data()[c.nodes]) << what;
        // The runs and the targets' file have no name.
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{}) << what;
      }
    }
  }
}

// On a file system without O_TMPFILE the runs have hidden names, removed as
// soon as they are open: the same lists, nothing in the folder.
TEST(RunMerge, NamedRunsAreRemovedAtOnceAndMergeTheSameAtOneThreadAndAtThree) {
  SortedRuns::UseNamedFilesForTesting(true);
  std::mt19937_64 random(5);
  const Edges pairs = CasePairs(kMergeCases[2], random);
  for (const unsigned threads : {1u, 3u}) {
    const ScopedThreads scoped(threads);
    TempDir dir;
    SortedRuns runs(dir.path());
    PairBuffer buffer;
    for (const auto& [s, t] : pairs) {
      buffer.push_back(s, t);
      if (buffer.size() == 40000) runs.Add(buffer);
    }
    runs.Add(buffer);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{}) << threads;
    EXPECT_EQ(ListsOf(*MergeRuns(runs, kMergeCases[2].nodes)),
              OracleLists(kMergeCases[2].nodes, pairs))
        << threads;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{}) << threads;
  }
  SortedRuns::UseNamedFilesForTesting(false);
}

}  // namespace
