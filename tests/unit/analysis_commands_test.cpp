// The analysis commands on graphs that only a binary file read in place, or an
// nde file of no nodes, would hand them: no nodes, targets beyond the graph,
// edges stored in both directions, unsorted lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command_harness.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

InMemoryGraph NoNodes() {
  InMemoryGraph graph;
  graph.offsets_ = {0};
  return graph;
}

std::string Labels(const std::vector<node_t>& labels) {
  return std::string(reinterpret_cast<const char*>(labels.data()), labels.size() * sizeof(node_t));
}

TEST(DegeneracyCommand, GraphWithoutNodesPrintsBareLabelsAndWritesEmptyFiles) {
  TempDir dir;
  const CommandRun run = RunCommandOn(NoNodes(), {"degeneracy", "-s", dir / "data"});
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.read_options, GraphReadOptions::BIDIRECTIONAL);
  EXPECT_EQ(run.lines, (Lines{"Degeneracy:   ", "K-core size:  "}));
  EXPECT_EQ(run.progress, (Lines{"Degeneracy order: 0", "Saving data: 3"}));
  for (const char* file : {"degen_order.dat", "rev_degen_order.dat", "kcoresize.dat"})
    EXPECT_EQ(ReadFile(dir / "data/" + file), "") << file;
}

TEST(DegeneracyCommand, TwoNodesWithoutEdgesAreOneZeroCoreOfTwo) {
  TempDir dir;
  const CommandRun run = RunCommandOn(FromLists({{}, {}}), {"degeneracy", "-s", dir / "data"});
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.lines, (Lines{"Degeneracy:              0", "K-core size:             2"}));
  const std::string one = std::string("\1") + std::string(7, '\0');
  const std::string zero(8, '\0');
  EXPECT_EQ(ReadFile(dir / "data/degen_order.dat"), one + zero);
  EXPECT_EQ(ReadFile(dir / "data/rev_degen_order.dat"), one + zero);
  EXPECT_EQ(ReadFile(dir / "data/kcoresize.dat"), zero + zero);
}

TEST(DegeneracyCommand, RefusesListsNoSimpleGraphHasBeforeAnyFile) {
  const struct {
    const char* what;
    Lists lists;
    std::string error;
    Lines progress;
  } cases[] = {
      {"target beyond the graph",
       {{1}, {0, 9}, {}},
       "Neighbour out of range: node 1 lists 9 in a graph of 3 nodes",
       {"Degeneracy order: 2"}},
      {"degree of the node count",
       {{1, 1, 1}, {0}, {}},
       "Degree too large: node 0 has 3 neighbours in a graph of 3 nodes",
       {}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const CommandRun run = RunCommandOn(FromLists(c.lists), {"degeneracy", "-s", dir / "data"});
    EXPECT_EQ(run.error, c.error) << c.what;
    EXPECT_EQ(run.lines, Lines{}) << c.what;
    EXPECT_EQ(run.progress, c.progress) << c.what;
    EXPECT_FALSE(FileExists(dir / "data")) << c.what;
  }
}

TEST(TriangleCommands, RefuseListsNotInOrientedForm) {
  const struct {
    const char* what;
    Lists lists;
    std::string error;
    Lines progress;
  } cases[] = {
      {"edge stored in both directions", {{1}, {0}}, "i < n", {"Triangle counting: 1"}},
      {"self-loop", {{1}, {1}}, "i < n", {"Triangle counting: 1"}},
      {"smaller node after larger ones", {{1, 2}, {2}, {0}}, "i < n", {"Triangle counting: 3"}},
      {"target beyond the graph", {{1, 5}, {}}, "5 < 2: i < size()", {"Triangle counting: 1"}},
  };
  for (const char* command : {"triangle_counting", "triangle_counting_finger"}) {
    for (const auto& c : cases) {
      const CommandRun run = RunCommandOn(FromLists(c.lists), {command});
      EXPECT_EQ(run.error, c.error) << command << ": " << c.what;
      EXPECT_EQ(run.lines, Lines{}) << command << ": " << c.what;
      EXPECT_EQ(run.progress, c.progress) << command << ": " << c.what;
      EXPECT_EQ(run.read_options, 0);
    }
  }
}

TEST(TriangleCommands, UnsortedListsAreCountedWithoutReadingOutside) {
  // Every list above its node but in no order: a result, right or not, and no
  // read past a list.
  const Lists lists = {{9, 3, 7, 1, 5, 2, 8, 4, 6},
                       {9, 2, 8, 3, 7, 4, 6, 5},
                       {5, 9, 3, 4, 8, 7, 6},
                       {9, 4, 8, 5, 7, 6},
                       {9, 8, 7, 6, 5},
                       {6, 9, 7, 8},
                       {9, 8, 7},
                       {8, 9},
                       {9},
                       {}};
  for (const char* command : {"triangle_counting", "triangle_counting_finger"}) {
    const CommandRun run = RunCommandOn(FromLists(lists), {command});
    EXPECT_EQ(run.error, "") << command;
    ASSERT_EQ(run.lines.size(), 2u) << command;
    EXPECT_EQ(run.lines[0].rfind("Triangles:   ", 0), 0u) << command;
  }
}

TEST(PermuteCommand, RelabelsInPlaceListsAndRefusesWhatItCannotRelabel) {
  const struct {
    const char* what;
    Lists lists;
    std::vector<node_t> labels;
    std::string error;
    Lists written;
  } cases[] = {
      {"edge stored in both directions", {{1}, {0}}, {0, 1}, "", {{1}, {}}},
      {"adjacent nodes sharing a label keep a self-loop",
       {{1, 2}, {2}, {}},
       {0, 0, 1},
       "",
       {{0, 1}, {}}},
      {"unsorted lists", {{2, 1}, {2}, {}}, {2, 1, 0}, "", {{1, 2}, {2}, {}}},
      {"labels beyond the node count", {{1}, {}}, {7, 3}, "", {{}, {}, {}, {7}, {}, {}, {}, {}}},
      {"largest label on an isolated node", {{1}, {}, {}}, {0, 1, 0xFFFFFFFF}, "", {{1}, {}}},
      {"target beyond the graph",
       {{1, 4}, {}},
       {0, 1, 2, 3, 4},
       "Neighbour out of range: node 0 lists 4 in a graph of 2 nodes",
       {}},
      {"fewer labels than nodes",
       {{1}, {2}, {}},
       {2, 1},
       "Permutation too short: 2 labels for 3 nodes",
       {}},
      {"a label whose node count does not fit",
       {{1}, {}},
       {0, 0xFFFFFFFF},
       "Node id too large: 4294967295 (ids must be at most 4294967294)",
       {}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "perm", Labels(c.labels));
    const CommandRun run = RunCommandOn(FromLists(c.lists), {"permute", "-p", dir / "perm"});
    EXPECT_EQ(run.error, c.error) << c.what;
    EXPECT_EQ(run.written, c.written) << c.what;
    EXPECT_EQ(run.read_options, 0) << c.what;
  }
}

TEST(PermuteCommand, ChecksThePermutationFileBeforeReadingTheGraph) {
  TempDir dir;
  WriteFile(dir / "perm", std::string(10, '\0'));
  const CommandRun run = RunCommandOn(FromLists({{1}, {}}), {"permute", "-p", dir / "perm"});
  EXPECT_EQ(run.error, "size_ % sizeof(T) == 0\n" + dir / "perm" +
                           ": 10 bytes, not a whole number of 4-byte entries");
  EXPECT_EQ(run.read_options, -1);
  EXPECT_EQ(run.progress, Lines{});
}

}  // namespace
