// The tsv reader and writer: three numbers per record, every edge written in
// both directions with the weight 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TsvFormat, WritesEachEdgeAsTwoLines) {
  const RunResult run = RunSgraph({"convert", "-f", "el", "-F", "tsv"}, "0 1\n0 2\n1 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "0\t1\t1\n1\t0\t1\n0\t2\t1\n2\t0\t1\n1\t2\t1\n2\t1\t1\n");
  // Six lines of 6 bytes each: three digits, two tabs and a newline.
  EXPECT_EQ(run.out.size(), 36u);
  // Progress counts edges, not the two lines written for each.
  EXPECT_EQ(run.Progress().back(), "Outputting edges: 3");

  // Three nodes of degree 0 and no edges: isolated nodes leave no trace in tsv.
  const RunResult empty = RunSgraph({"convert", "-f", "nde", "-F", "tsv"}, "3\n0 0\n1 0\n2 0\n");
  EXPECT_EQ(empty.exit_code, 0) << empty.err;
  EXPECT_EQ(empty.out, "");
}

TEST(TsvFormat, ReadsThreeNumbersPerRecord) {
  // Records are cut by number, not by line. "0 1\n1 2\n2 3\n" is thus read as 0 1 1 and 2 2 3: the
  // first gives the edge 0 1, the second is a self-loop that adds neither an edge nor a node, so 2
  // nodes remain.
  const struct {
    const char* what;
    std::string input;
    // Node count first, then a line of id and degree for each node, then the edges.
    std::string nde;  // the graph read, with its node count
  } cases[] = {
      {"weight ignored", "0\t1\t7\n", "2\n0 1\n1 1\n0 1\n"},
      {"two columns misread", "0 1\n1 2\n2 3\n", "2\n0 1\n1 1\n0 1\n"},
      {"last record without weight", "4\t5\n", "6\n0 0\n1 0\n2 0\n3 0\n4 1\n5 1\n4 5\n"},
      {"empty input", "", "1\n0 0\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph({"convert", "-f", "tsv", "-F", "nde"}, c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.nde) << c.what;
  }
}

TEST(TsvFormat, BothLinesOfAnEdgeCollapseToOne) {
  const std::string tsv = "0\t1\t1\n1\t0\t1\n0\t2\t1\n2\t0\t1\n1\t2\t1\n2\t1\t1\n";
  const RunResult run = RunSgraph({"convert", "-f", "tsv", "-F", "el"}, tsv);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "0 1\n0 2\n1 2\n");
  // Six records are read but three edges are copied, so the collapse happens between these stages;
  // comparing the whole list also fixes their order.
  EXPECT_EQ(run.Progress(),
            (Lines{"Reading edges: 6", "Cleaning adj lists: 2", "Computing maximum node: 3",
                   "Copying edges: 3", "Computing degrees: 3", "Outputting edges: 3"}));
}

}  // namespace
