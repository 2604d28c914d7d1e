// The analysis commands on graphs that only a binary file read in place, or an
// nde file of no nodes, would hand them: no nodes, targets beyond the graph,
// edges stored in both directions, lists that are not strictly ascending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "command_harness.h"
#include "scoped_threads.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// The offsets hold one entry more than there are nodes, so no nodes still take the single 0.
InMemoryGraph NoNodes() {
  InMemoryGraph graph;
  graph.offsets_ = {0};
  return graph;
}

// The labels' bytes as they lie in memory, four to a label, which is the form the permute tests
// write to their label file.
std::string Labels(const std::vector<node_t>& labels) {
  return std::string(reinterpret_cast<const char*>(labels.data()), labels.size() * sizeof(node_t));
}

TEST(DegeneracyCommand, GraphWithoutNodesPrintsBareLabelsAndWritesEmptyFiles) {
  TempDir dir;
  const CommandRun run = RunCommandOn(NoNodes(), {"degeneracy", "-s", dir / "data"});
  EXPECT_EQ(run.error, "");
  // The command asks the reader for each edge at both ends, unlike the triangle and permute
  // commands below, which ask with 0.
  EXPECT_EQ(run.read_options, GraphReadOptions::BIDIRECTIONAL);
  EXPECT_EQ(run.lines, (Lines{"Degeneracy:   ", "K-core size:  "}));
  // The saving count is 3 even here, the number of files checked below, though each of them is
  // empty.
  EXPECT_EQ(run.progress, (Lines{"Degeneracy order: 0", "Saving data: 3"}));
  for (const char* file : {"degen_order.dat", "rev_degen_order.dat", "kcoresize.dat"})
    EXPECT_EQ(ReadFile(dir / "data/" + file), "") << file;
}

TEST(DegeneracyCommand, TwoNodesWithoutEdgesAreOneZeroCoreOfTwo) {
  TempDir dir;
  const CommandRun run = RunCommandOn(FromLists({{}, {}}), {"degeneracy", "-s", dir / "data"});
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.lines, (Lines{"Degeneracy:              0", "K-core size:             2"}));
  // A 1 in eight bytes, lowest byte first. The zeros are added by count because a string literal
  // would end at the first of them.
  const std::string one = std::string("\1") + std::string(7, '\0');
  const std::string zero(8, '\0');
  EXPECT_EQ(ReadFile(dir / "data/degen_order.dat"), one + zero);
  // The same bytes as the order file: 1 then 0 swaps two nodes, and a swap is its own inverse.
  EXPECT_EQ(ReadFile(dir / "data/rev_degen_order.dat"), one + zero);
  EXPECT_EQ(ReadFile(dir / "data/kcoresize.dat"), zero + zero);
}

TEST(DegeneracyCommand, RefusesListsNoSimpleGraphHasBeforeAnyFile) {
  // In a simple graph of three nodes a node has at most two neighbours, so the list of three in
  // the second case is refused by its length. No progress line is expected there, which puts that
  // check before the ordering starts; the bad target in the first case comes to light only during
  // it.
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
    // Not even the output folder may exist after a refusal.
    EXPECT_FALSE(FileExists(dir / "data")) << c.what;
  }
}

// The refusals of lists not in oriented form: the first line, then what it means.
std::string NotAboveItsNode(node_t node, node_t target) {
  return "i < n\nnode " + std::to_string(node) + " lists " + std::to_string(target) +
         ", which is not above it; triangle counting needs each edge once, in the list of its "
         "smaller end: give it a text file, or a bin file that convert wrote";
}
// For id 5 in a graph of 2 nodes the text begins "5 < 2: i < size()". These runs name no input
// file, so the message speaks of standard input.
std::string BeyondTheGraph(node_t id, node_t nodes) {
  return std::to_string(id) + " < " + std::to_string(nodes) +
         ": i < size()\nstandard input: a list names node " + std::to_string(id) +
         ", but the graph has " + std::to_string(nodes) +
         " nodes; the file is damaged, write it again from the graph's source";
}

TEST(TriangleCommands, RefuseListsNotInOrientedForm) {
  // The progress count is the number of edges passed, in list order, before the bad entry. The
  // lists {1, 2}, {2}, {0} pass 0-1, 0-2 and 1-2, so node 2's entry 0 is refused at a count of 3.
  const struct {
    const char* what;
    Lists lists;
    std::string error;
    Lines progress;
  } cases[] = {
      {"edge stored in both directions",
       {{1}, {0}},
       NotAboveItsNode(1, 0),
       {"Triangle counting: 1"}},
      {"self-loop", {{1}, {1}}, NotAboveItsNode(1, 1), {"Triangle counting: 1"}},
      {"smaller node after larger ones",
       {{1, 2}, {2}, {0}},
       NotAboveItsNode(2, 0),
       {"Triangle counting: 3"}},
      {"target beyond the graph", {{1, 5}, {}}, BeyondTheGraph(5, 2), {"Triangle counting: 1"}},
  };
  // The three commands must agree on both the message and the count, so one table serves them all.
  for (const char* command : {"triangle_counting", "triangle_counting_finger", "clustering"}) {
    for (const auto& c : cases) {
      const CommandRun run = RunCommandOn(FromLists(c.lists), {command});
      EXPECT_EQ(run.error, c.error) << command << ": " << c.what;
      EXPECT_EQ(run.lines, Lines{}) << command << ": " << c.what;
      EXPECT_EQ(run.progress, c.progress) << command << ": " << c.what;
      EXPECT_EQ(run.read_options, 0);
    }
  }
}

// The merges need strictly ascending lists: a repeated or descending entry is
// refused, the first in list order, after the edges before it are counted.
// Entries that are not above their node or name no node keep their messages.
TEST(TriangleCommands, RefuseTheFirstListNotStrictlyAscendingAtEveryThreadCount) {
  // 20000 nodes, each listing the next ten (those that exist): many chunks of
  // the survey; node 9000's fourth entry and node 15000's list are damaged.
  const auto damaged = [](auto damage) {
    Lists lists(20000);
    // The last ten nodes have shorter lists: node 19995 lists only 19996 to 19999.
    for (node_t i = 0; i < lists.size(); ++i)
      for (node_t v = i + 1; v < lists.size() && v <= i + 10; ++v) lists[i].push_back(v);
    damage(lists);
    // Node 15000's list is reversed in every case, after the case's own damage. Where node 9000 is
    // damaged too, a thread may meet the later fault first, and the earlier one must still be the
    // one reported.
    std::reverse(lists[15000].begin(), lists[15000].end());
    return lists;
  };
  // Each node below 9000 lists ten others, so 90000 edges come before node 9000's list.
  const uint64_t before_node_9000 = 9000 * 10;
  const struct {
    const char* what;
    Lists lists;
    std::string error;
    // A copy of the third entry in fourth place is refused after three edges, hence + 3. Swapping
    // the fourth and fifth entries leaves the fourth still ascending, so the fifth is refused,
    // hence + 4. The reversed list of node 15000 fails at its second entry, 15009 after 15010,
    // hence 15000 * 10 + 1.
    uint64_t counted;  // stored edges visited before the refusal
  } cases[] = {
      {"repeated entry", damaged([](Lists& l) { l[9000][3] = l[9000][2]; }),
       "Adjacency list of node 9000 is not strictly ascending", before_node_9000 + 3},
      {"descending entry", damaged([](Lists& l) { std::swap(l[9000][3], l[9000][4]); }),
       "Adjacency list of node 9000 is not strictly ascending", before_node_9000 + 4},
      {"only the later list", damaged([](Lists&) {}),
       "Adjacency list of node 15000 is not strictly ascending", 15000 * 10 + 1},
      {"entry not above its node first", damaged([](Lists& l) { l[9000][3] = 5; }),
       NotAboveItsNode(9000, 5), before_node_9000 + 3},
      {"entry beyond the graph first", damaged([](Lists& l) { l[9000][3] = 20000; }),
       BeyondTheGraph(20000, 20000), before_node_9000 + 3},
  };
  for (const auto& c : cases)
    for (const char* command : {"triangle_counting", "triangle_counting_finger", "clustering"})
      for (const unsigned threads : {1u, 3u, 8u}) {
        // Must stay alive until the command has run, so that the run uses this thread count.
        const ScopedThreads scoped(threads);
        const CommandRun run = RunCommandOn(FromLists(c.lists), {command});
        EXPECT_EQ(run.error, c.error) << c.what << ", " << command << ", " << threads;
        EXPECT_EQ(run.lines, Lines{}) << c.what << ", " << command << ", " << threads;
        // Ends the test here if it fails, because back() on an empty vector is undefined.
        ASSERT_FALSE(run.progress.empty());
        // Only the last progress line is compared, so the number of redraws before it does not
        // matter.
        EXPECT_EQ(run.progress.back(), "Triangle counting: " + std::to_string(c.counted))
            << c.what << ", " << command << ", " << threads;
      }
}

TEST(PermuteCommand, RelabelsInPlaceListsAndRefusesWhatItCannotRelabel) {
  const struct {
    const char* what;
    Lists lists;
    // labels[i] is the new id of node i. With {2, 1, 0} the edge 0-1 becomes 2-1 and is stored as
    // 2 in the list of node 1, its smaller end.
    std::vector<node_t> labels;
    std::string error;
    // The lists are expected sorted and without repeats: under labels {0, 0, 1} the edges 0-2 and
    // 1-2 both become 0-1, which appears once. The node count follows the largest label that an
    // edge uses: labels 7 and 3 give eight lists, while 0xFFFFFFFF on a node without edges adds
    // none. It stays empty for the refusals.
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
       "Permutation too short: 2 labels for 3 nodes\n@: the file holds a label for 2 nodes, the "
       "graph has 3; name a label file made for this graph",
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
    std::string error = c.error;  // '@' stands for the label file
    // The folder's name differs by run, so the path can be filled in only here.
    if (error.find('@') != std::string::npos) error.replace(error.find('@'), 1, dir / "perm");
    EXPECT_EQ(run.error, error) << c.what;
    EXPECT_EQ(run.written, c.written) << c.what;
    EXPECT_EQ(run.read_options, 0) << c.what;
  }
}

TEST(PermuteCommand, ChecksThePermutationFileBeforeReadingTheGraph) {
  TempDir dir;
  // Ten bytes make two and a half labels of four bytes.
  WriteFile(dir / "perm", std::string(10, '\0'));
  const CommandRun run = RunCommandOn(FromLists({{1}, {}}), {"permute", "-p", dir / "perm"});
  EXPECT_EQ(run.error, "size_ % sizeof(T) == 0\n" + dir / "perm" +
                           ": 10 bytes, not a whole number of 4-byte entries; the file is cut "
                           "short or of another kind, write it again or name the right one");
  // The value is -1 and not 0, because 0 is what a graph read without options leaves, and here the
  // graph must not be read at all.
  EXPECT_EQ(run.read_options, -1);
  EXPECT_EQ(run.progress, Lines{});
}

}  // namespace
