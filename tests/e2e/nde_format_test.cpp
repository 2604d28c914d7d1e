// The nde reader and writer: node count, node records with degrees, edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;

// Runs on standard input, which is why the input format is named. The exit code is left to the
// caller, as some tests expect a refusal.
RunResult NdeTo(const std::string& format, const std::string& input) {
  return RunSgraph({"convert", "-f", "nde", "-F", format}, input);
}

// Node 3 has degree 0 and no edge, so only its node record can keep it in the graph. The text
// comes back unchanged because its records are in order, its degrees are right and its edges are
// sorted with the smaller end first.
TEST(NdeFormat, KeepsNodesWithoutEdges) {
  const std::string four_nodes = "4\n0 2\n1 2\n2 2\n3 0\n0 1\n0 2\n1 2\n";
  const RunResult run = NdeTo("nde", four_nodes);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, four_nodes);
  EXPECT_EQ(run.Progress(),
            (Lines{"Reading nodes: 4", "Reading edges: 3", "Cleaning adj lists: 4",
                   "Computing degrees: 4", "Copying edges: 3", "Computing degrees: 3",
                   "Outputting nodes: 4", "Outputting edges: 3"}));

  const RunResult no_edges = NdeTo("nde", "3\n0 0\n1 0\n2 0\n");
  EXPECT_EQ(no_edges.out, "3\n0 0\n1 0\n2 0\n");
}

// Given degrees are read but not used; the writer counts them from the edges. The node count alone
// decides where the records end: with count 3, the pairs "0 1", "1 2", "0 1" are taken as records,
// and only "1 2" is left as an edge. Anything but digits separates numbers, so "0-1" is the pair 0
// and 1, not a negative number.
TEST(NdeFormat, ReadingRules) {
  const struct {
    const char* what;
    std::string input;
    std::string nde;
  } cases[] = {
      {"degrees that do not match", "3\n0 9\n1 0\n2 1\n0 1\n", "3\n0 1\n1 1\n2 0\n0 1\n"},
      {"node records out of order", "3\n2 1\n0 1\n1 0\n0 2\n", "3\n0 1\n1 0\n2 1\n0 2\n"},
      {"short node section eats an edge", "3\n0 1\n1 2\n0 1\n1 2\n", "3\n0 0\n1 1\n2 1\n1 2\n"},
      {"repeats and both orientations", "3\n0 0\n1 0\n2 0\n2 0\n0 2\n2 0\n1 1\n",
       "3\n0 1\n1 0\n2 1\n0 2\n"},
      {"lone last number dropped", "3\n0 0\n1 0\n2 0\n0 1\n2", "3\n0 1\n1 1\n2 0\n0 1\n"},
      {"text around the numbers", "nodes: 2\r\n0, 1\r\n1, 1\r\nedge 0-1\r\n", "2\n0 1\n1 1\n0 1\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = NdeTo("nde", c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.nde) << c.what;
  }
}

TEST(NdeFormat, ZeroNodes) {
  const RunResult bin = NdeTo("bin", "0");
  ASSERT_EQ(bin.exit_code, 0) << bin.err;
  // The words after the first two are the node count 0 and the single offset 0: a bin file holds
  // one offset more than it has nodes.
  EXPECT_EQ(bin.out, Words({0x44, 0, 0, 0}));
  EXPECT_EQ(NdeTo("nde", "0\n").out, "0\n");
  EXPECT_EQ(NdeTo("el", "0\n").out, "");
}

// Ids run from 0 to count - 1, so id 3 is refused with count 3. A record missing at the end of the
// input is reported with the id 18446744073709551615, which is 2^64 - 1, the largest 64-bit value.
// With count 0 there are no records, so the first pair is already an edge.
TEST(NdeFormat, RefusesIdsNotBelowTheNodeCountAndImpossibleNodeCounts) {
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"3\n0 1\n3 1\n2 0\n",
       "Node id out of range in the node section: 3 (ids must be below the node count 3)"},
      {"3\n0 1\n1 1\n",
       "Node id out of range in the node section: 18446744073709551615 (the input ends after 2 "
       "of 3 node records)"},
      {"2\n0 1\n1 1\n0 2\n",
       "Node id out of range in the edge section: 2 (ids must be below the node count 2)"},
      {"2\n0 1\n1 1\n7 7\n",
       "Node id out of range in the edge section: 7 (ids must be below the node count 2)"},
      {"0\n0 1\n",
       "Node id out of range in the edge section: 0 (ids must be below the node count 0)"},
      {"", "Missing nde node count: the input holds no number"},
      {"4294967296\n0 0\n",
       "Node count too large: 4294967296 (a graph holds at most 4294967295 nodes)"},
  };
  for (const auto& c : cases) {
    const RunResult run = NdeTo("el", c.input);
    EXPECT_NE(run.exit_code, 0) << c.input;
    EXPECT_EQ(run.ErrLines(), Lines{c.message}) << c.input;
    EXPECT_EQ(run.out, "");
  }
}

TEST(NdeFormat, WriterRefusesATargetOutsideTheGraph) {
  // A bin file is not checked target by target: node 0 of 2 lists node 9.
  TempDir dir;
  // Node count 2, then the offsets 0, 1, 1, then one target: node 0 owns targets 0 up to 1, which
  // is the 9, and node 1 owns none.
  WriteFile(dir / "g.bin", Words({0x44, 0, 2, 0, 1, 1, 9}));
  const RunResult run = RunSgraph({"convert", dir / "g.bin", dir / "g.nde"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(run.ErrLines(),
            Lines{"Neighbour out of range: node 0 lists 9, but the graph has 2 nodes"});
}

}  // namespace
