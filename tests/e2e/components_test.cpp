// The components sub-command: its result lines in every input format, the
// --component-ids file (node ids, --compact ids, --names names), the refusal
// of a bin file's entry beyond the graph, and the public graphs.
//
// The figures of the public graphs come from a separate Python script that
// reads each gzip file with its own parsing (lines whose first non-blank
// character is '#' or '%' skipped, the first two fields of the others, a
// Matrix Market file's size line giving the node count and its ids taken as
// 1-based) and runs a breadth-first search from every unvisited node in
// ascending order. Its Email-Enron (1,065 components, the largest 33,696
// nodes) and ca-GrQc (largest component 4,158 nodes) are the figures their
// publisher reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;

// Three components with edges, 0-1-2, 4-5 and 8-9, and the isolated nodes 3,
// 6 (a self-loop only) and 7.
constexpr const char* kThreeComponents = "1 0\n2 1\n0 2\n4 5\n6 6\n9 8\n";

Lines ResultLines(uint64_t components, uint64_t largest, uint64_t edges, uint64_t isolated,
                  uint64_t with_edges) {
  return {"Components:              " + std::to_string(components),
          "Largest component:       " + std::to_string(largest),
          "Largest component edges: " + std::to_string(edges),
          "Isolated nodes:          " + std::to_string(isolated),
          "Components with edges:   " + std::to_string(with_edges)};
}

TEST(Components, ResultLinesAndProgressAreTheSameAtOneThreadAndAtThree) {
  const TempDir dir;
  WriteFile(dir / "g.el", kThreeComponents);
  const RunResult one = RunSgraph({"-t", "1", "-i", dir / "g.el", "components"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  EXPECT_EQ(one.ErrLines(), ResultLines(6, 3, 3, 3, 3));
  EXPECT_EQ(one.Progress().back(), "Connected components: 10");
  EXPECT_EQ(one.out, "");
  const RunResult three = RunSgraph({"-t", "3", "-i", dir / "g.el", "components"});
  ASSERT_EQ(three.exit_code, 0) << three.err;
  EXPECT_EQ(three.ErrLines(), one.ErrLines());
  EXPECT_EQ(three.Progress(), one.Progress());
}

// The tiny graph is one component of five nodes and six edges in every
// format, the bin file holding each edge once.
TEST(Components, EveryInputFormatGivesTheSameComponents) {
  for (const char* format : {"el", "tsv", "oly", "nde", "bel", "bin", "mtx"}) {
    const RunResult run =
        RunSgraph({"--quiet", "-i", Fixture(std::string("tiny.") + format), "components"});
    ASSERT_EQ(run.exit_code, 0) << format << ": " << run.err;
    EXPECT_EQ(run.ErrLines(), ResultLines(1, 5, 6, 0, 1)) << format;
  }
}

TEST(Components, ComponentIdsNameEveryNodesComponentByItsSmallestNodeOrItsOriginal) {
  const struct {
    std::vector<std::string> mode;
    std::string input;
    std::string ids;
  } cases[] = {
      {{}, kThreeComponents, "0 0\n1 0\n2 0\n3 3\n4 4\n5 4\n6 6\n7 7\n8 8\n9 8\n"},
      {{"--compact"}, "30 20\n50 60\n20 10\n70 70\n", "10 10\n20 10\n30 10\n50 50\n60 50\n70 70\n"},
      {{"--names"}, "b a\na c\nx y\nz z\n", "b b\na b\nc b\nx x\ny x\nz z\n"},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    WriteFile(dir / "g.el", c.input);
    for (const char* threads : {"1", "3"}) {
      std::vector<std::string> args = c.mode;
      args.insert(args.end(), {"--quiet", "-t", threads, "-i", dir / "g.el", "components",
                               "--component-ids", dir / "ids.txt"});
      const RunResult run = RunSgraph(args);
      ASSERT_EQ(run.exit_code, 0) << c.input << ": " << run.err;
      EXPECT_EQ(ReadFile(dir / "ids.txt"), c.ids) << c.input << " at " << threads;
    }
  }
}

// Lists used in place are checked as they are read: the first entry beyond
// the graph, in list order, is named, and the file the user had stays.
TEST(Components, ABinFilesEntryBeyondTheGraphIsRefusedAndTheIdsFileStays) {
  const TempDir dir;
  // Node 1 of 4 lists node 7; node 2 lists node 9 as well.
  WriteFile(dir / "g.bin", Words({0x44, 0, 4, 0, 1, 3, 4, 4, 1, 2, 7, 9}));
  WriteFile(dir / "ids.txt", "the file a user had\n");
  for (const char* threads : {"1", "3"}) {
    const RunResult run = RunSgraph({"--quiet", "-t", threads, "-i", dir / "g.bin", "components",
                                     "--component-ids", dir / "ids.txt"});
    EXPECT_EQ(run.exit_code, 1) << threads;
    EXPECT_EQ(run.ErrLines(), Lines{"Neighbour out of range: node 1 lists 7 in a graph of 4 nodes"})
        << threads;
    EXPECT_EQ(ReadFile(dir / "ids.txt"), "the file a user had\n") << threads;
  }
}

TEST(Components, ThePublicGraphsHaveTheComponentsOfABreadthFirstSearch) {
  const struct {
    const char* file;
    uint64_t components, largest, largest_edges, isolated, with_edges;
  } cases[] = {
      {"soc-dolphins.mtx.gz", 1, 62, 159, 0, 1},
      {"out.subelj_euroroad_euroroad.gz", 27, 1039, 1305, 1, 26},
      {"out.opsahl-powergrid.gz", 2, 4941, 6594, 1, 1},
      {"ca-GrQc.txt.gz", 21310, 4158, 13422, 20956, 354},
      {"email-Eu-core.txt.gz", 20, 986, 16064, 19, 1},
      {"facebook_combined.txt.gz", 1, 4039, 88234, 0, 1},
      {"Wiki-Vote.txt.gz", 1207, 7066, 100736, 1183, 24},
      {"road-usroads.mtx.gz", 56, 126146, 161950, 0, 56},
      {"Email-Enron.txt.gz", 1065, 33696, 180811, 0, 1065},
      {"soc-Slashdot0902.txt.gz", 1, 82168, 504230, 0, 1},
  };
  for (const auto& g : cases) {
    const std::string path = Dataset(g.file);
    if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
    std::vector<std::string> args = {"--quiet", "-i", path, "components"};
    if (std::string(g.file).find(".mtx") == std::string::npos)
      args.insert(args.begin(), {"--lines", "-f", "el"});
    const RunResult run = RunSgraph(args);
    ASSERT_EQ(run.exit_code, 0) << g.file << ": " << run.err;
    EXPECT_EQ(run.ErrLines(),
              ResultLines(g.components, g.largest, g.largest_edges, g.isolated, g.with_edges))
        << g.file;
  }
}

}  // namespace
