// clustering through the executable: the result lines and the per-node file
// of small graphs, the same bytes at one thread and at three, the original
// ids after --compact, and the old file kept when a run is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;

Lines ResultLines(const std::string& triangles, const std::string& wedges,
                  const std::string& transitivity, const std::string& average) {
  return {"Triangles:          " + triangles, "Wedges:             " + wedges,
          "Transitivity:       " + transitivity, "Average clustering: " + average};
}

// The golden graph: triangles 0 1 2 and 1 2 3, and the edge 3 4.
TEST(Clustering, ResultLinesAndPerNodeFileOfSmallGraphsAtOneThreadAndAtThree) {
  const struct {
    const char* what;
    std::vector<std::string> input;  // the input options
    std::string el;                  // written to the input file when not empty
    Lines lines;
    std::string per_node;
  } cases[] = {
      {"golden el",
       {"-i", Fixture("tiny.el")},
       "",
       ResultLines("2", "10", "0.600000000", "0.533333333"),
       "0 2 1 1.000000000\n1 3 2 0.666666667\n2 3 2 0.666666667\n3 3 1 0.333333333\n"
       "4 1 0 0.000000000\n"},
      {"golden bin, its lists used in place",
       {"-i", Fixture("tiny.bin")},
       "",
       ResultLines("2", "10", "0.600000000", "0.533333333"),
       "0 2 1 1.000000000\n1 3 2 0.666666667\n2 3 2 0.666666667\n3 3 1 0.333333333\n"
       "4 1 0 0.000000000\n"},
      {"complete graph on four nodes beside the edge 4 5",
       {"-f", "el"},
       "0 1\n0 2\n0 3\n1 2\n1 3\n2 3\n4 5\n",
       ResultLines("4", "12", "1.000000000", "0.666666667"),
       "0 3 3 1.000000000\n1 3 3 1.000000000\n2 3 3 1.000000000\n3 3 3 1.000000000\n"
       "4 1 0 0.000000000\n5 1 0 0.000000000\n"},
      {"a path: wedges and no triangle",
       {"-f", "el"},
       "0 1\n1 2\n2 3\n",
       ResultLines("0", "2", "0.000000000", "0.000000000"),
       "0 1 0 0.000000000\n1 2 0 0.000000000\n2 2 0 0.000000000\n3 1 0 0.000000000\n"},
      {"no wedge at all",
       {"-f", "el"},
       "0 1\n",
       ResultLines("0", "0", "0.000000000", "0.000000000"),
       "0 1 0 0.000000000\n1 1 0 0.000000000\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::vector<std::string> args = {"--quiet"};
    args.insert(args.end(), c.input.begin(), c.input.end());
    if (!c.el.empty()) {
      WriteFile(dir / "in.el", c.el);
      args.insert(args.end(), {"-i", dir / "in.el"});
    }
    for (const std::string threads : {"1", "3"}) {
      std::vector<std::string> run_args = args;
      run_args.insert(run_args.end(), {"-t", threads, "clustering", "--per-node", dir / "n.txt"});
      const RunResult run = RunSgraph(run_args);
      ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
      EXPECT_EQ(run.ErrLines(), c.lines) << c.what << ", " << threads;
      EXPECT_EQ(ReadFile(dir / "n.txt"), c.per_node) << c.what << ", " << threads;
    }
  }
}

// The per-node file names each node as the input did, as --core-numbers does.
TEST(Clustering, PerNodeFileNamesTheNodesByTheirOriginalIdsAfterCompact) {
  TempDir dir;
  WriteFile(dir / "in.el", "30 10\n10 20\n20 30\n30 70\n");
  const RunResult run = RunSgraph(
      {"--quiet", "--compact", "-i", dir / "in.el", "clustering", "--per-node", dir / "n.txt"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "n.txt"),
            "10 2 1 1.000000000\n20 2 1 1.000000000\n30 3 1 0.333333333\n70 1 0 0.000000000\n");
}

// A bin file with each edge in both lists is not in oriented form: refused as
// triangle_counting refuses it, and the per-node file of an earlier run stays.
TEST(Clustering, ARefusedInputLeavesTheOldPerNodeFile) {
  TempDir dir;
  WriteFile(dir / "in.el", "0 1\n1 2\n0 2\n");
  ASSERT_EQ(RunSgraph({"--quiet", "-i", dir / "in.el", "clustering", "--per-node", dir / "n.txt"})
                .exit_code,
            0);
  const std::string before = ReadFile(dir / "n.txt");
  // The triangle 0 1 2 with every edge in both lists.
  WriteFile(dir / "in.bin", Words({0x44, 0, 3, 0, 2, 4, 6, 1, 2, 0, 2, 0, 1}));
  const RunResult expected = RunSgraph({"--quiet", "-i", dir / "in.bin", "triangle_counting"});
  const RunResult run =
      RunSgraph({"--quiet", "-i", dir / "in.bin", "clustering", "--per-node", dir / "n.txt"});
  EXPECT_EQ(run.exit_code, expected.exit_code);
  EXPECT_EQ(run.err, expected.err);
  EXPECT_EQ(ReadFile(dir / "n.txt"), before);
}

}  // namespace
