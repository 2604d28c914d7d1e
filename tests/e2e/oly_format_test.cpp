// The oly reader and writer: a header "N M", then the edges as in el.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"

namespace {

using Lines = std::vector<std::string>;

// The header gives nodes before edges: 4 nodes, of which node 3 has no edge, and 3 edges.
TEST(OlyFormat, WritesTheHeaderAndTheEdges) {
  const std::string four_nodes = "4\n0 2\n1 2\n2 2\n3 0\n0 1\n0 2\n1 2\n";
  const RunResult run = RunSgraph({"convert", "-f", "nde", "-F", "oly"}, four_nodes);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "4 3\n0 1\n0 2\n1 2\n");
  const Lines progress = run.Progress();
  // Guards the `end() - 2` below, which would point before the start of a shorter list.
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ((Lines(progress.end() - 2, progress.end())),
            (Lines{"Counting edges: 3", "Outputting edges: 3"}));

  // Read back, the header's node count is not used: node 3 is lost.
  const RunResult back = RunSgraph({"convert", "-f", "oly", "-F", "nde"}, run.out);
  // The largest id in an edge is 2, so the graph read back has 3 nodes, whatever the header says.
  EXPECT_EQ(back.out, "3\n0 2\n1 2\n2 2\n0 1\n0 2\n1 2\n");
  const Lines reading = back.Progress();
  ASSERT_GE(reading.size(), 5u);
  EXPECT_EQ((Lines(reading.begin(), reading.begin() + 5)),
            (Lines{"Reading edges: 3", "Cleaning adj lists: 2", "Computing maximum node: 3",
                   "Copying edges: 3", "Computing degrees: 3"}));

  const RunResult no_edges = RunSgraph({"convert", "-f", "nde", "-F", "oly"}, "3\n0 0\n1 0\n2 0\n");
  EXPECT_EQ(no_edges.out, "3 0\n");
}

// Each edge in the input is kept, however many the header announces: a count of 1 before three
// edges gives all three, and 4000000000 before a single edge gives that one. That count is below
// the limit of 4294967295, so it is not refused.
TEST(OlyFormat, TheHeaderOnlySizesTheList) {
  const struct {
    const char* what;
    std::string input;
    std::string el;
  } cases[] = {
      {"node count not used", "9 1\n0 1\n", "0 1\n"},
      {"edge count too small", "3 1\n0 1\n0 2\n1 2\n", "0 1\n0 2\n1 2\n"},
      {"edge count too large", "3 1000\n0 1\n0 2\n1 2\n", "0 1\n0 2\n1 2\n"},
      {"edge count beyond the input", "3 4000000000\n0 1\n", "0 1\n"},
      {"header alone", "5 0\n", ""},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph({"convert", "-f", "oly", "-F", "el"}, c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.el) << c.what;
  }
  // The same text read as el has no header, so "9 1" is an edge, written with its smaller end
  // first and sorted after "0 1".
  const RunResult as_el = RunSgraph({"convert", "-f", "el", "-F", "el"}, "9 1\n0 1\n");
  EXPECT_EQ(as_el.out, "0 1\n1 9\n");
}

// Two numbers are needed before any edge, so a lone "5" is as much a missing header as an empty
// input. The edge count is refused from 4294967296 on, one above the largest allowed, although
// only one edge follows.
TEST(OlyFormat, RefusesAMissingHeaderAndAnImpossibleEdgeCount) {
  const std::string missing =
      "Missing oly header: the input must begin with the node count and the edge count";
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"", missing},
      {"no digits\n", missing},
      {"5", missing},
      {"5 4294967296\n0 1\n",
       "Edge count of the oly header too large: 4294967296 (a graph holds at most 4294967295 "
       "edges)"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph({"convert", "-f", "oly", "-F", "el"}, c.input);
    EXPECT_NE(run.exit_code, 0) << c.input;
    EXPECT_EQ(run.ErrLines(), Lines{c.message}) << c.input;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
