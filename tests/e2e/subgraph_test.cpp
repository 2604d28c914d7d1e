// subgraph through the executable: each selection of nodes, their new ids and
// --save-ids (plain, --compact and --names input), every output format, the
// refusals that leave the old files as they were, the warning beyond the
// degeneracy, the same bytes at every thread count, and the cores and largest
// components of public graphs read back by info.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;

// A triangle 0 1 2 with 3 hanging from 2, a path 5 6 7 and node 4 alone:
// core numbers 2 2 2 1 0 1 1 1; components {0 1 2 3}, {4}, {5 6 7}.
const char kGraph[] = "0 1\n0 2\n1 2\n2 3\n5 6\n6 7\n";

struct Selected {
  std::string graph, ids;
};

// subgraph of el text with `selection` (a "@" in it stands for the nodes
// file holding `nodes`), written as el.
RunResult Subgraph(const TempDir& dir, const std::string& el, Lines selection,
                   const std::string& nodes = "", Lines options = {}) {
  WriteFile(dir / "nodes", nodes);
  Lines args = {"--quiet", "-f", "el", "-o", dir / "sub.el"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("subgraph");
  for (std::string& word : selection)
    if (word == "@") word = dir / "nodes";
  args.insert(args.end(), selection.begin(), selection.end());
  args.insert(args.end(), {"--save-ids", dir / "ids"});
  return RunSgraph(args, el);
}

TEST(Subgraph, EachSelectionKeepsItsNodesRenumberedInAscendingIdAndTheirEdges) {
  const struct {
    const char* what;
    std::string el;
    Lines selection;
    std::string nodes;
    Selected selected;
  } cases[] = {
      {"the 2-core", kGraph, {"--k-core", "2"}, "", {"0 1\n0 2\n1 2\n", "0\n1\n2\n"}},
      {"the 1-core leaves out the lone node",
       kGraph,
       {"--k-core", "1"},
       "",
       {"0 1\n0 2\n1 2\n2 3\n4 5\n5 6\n", "0\n1\n2\n3\n5\n6\n7\n"}},
      {"the 0-core is the graph",
       kGraph,
       {"--k-core", "0"},
       "",
       {kGraph, "0\n1\n2\n3\n4\n5\n6\n7\n"}},
      {"the largest component",
       kGraph,
       {"--largest-component"},
       "",
       {"0 1\n0 2\n1 2\n2 3\n", "0\n1\n2\n3\n"}},
      {"of two largest components, the one of the smaller node",
       "4 5\n2 3\n0 6\n",
       {"--largest-component"},
       "",
       {"0 1\n", "0\n6\n"}},
      {"listed nodes in any order, repeated",
       kGraph,
       {"--nodes", "@"},
       "7 5\n\n5\t2 3 7",
       {"0 1\n", "2\n3\n5\n7\n"}},
      {"listed nodes without an edge between them",
       kGraph,
       {"--nodes", "@"},
       "4 0\n",
       {"", "0\n4\n"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunResult run = Subgraph(dir, c.el, c.selection, c.nodes);
    ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.ErrLines(), Lines{}) << c.what;
    EXPECT_EQ(ReadFile(dir / "sub.el"), c.selected.graph) << c.what;
    EXPECT_EQ(ReadFile(dir / "ids"), c.selected.ids) << c.what;
  }
}

// The ids file names each new node as the input did.
TEST(Subgraph, SavedIdsAreTheOriginalIdsOrNamesOfCompactAndNamesInput) {
  const struct {
    const char* what;
    std::string el;
    Lines options;
    std::string ids;
  } cases[] = {
      {"sparse ids", "10 20\n20 30\n30 10\n30 40\n", {"--compact"}, "10\n20\n30\n"},
      {"names", "ann bo\nbo cy\ncy ann\ncy dee\n", {"--names"}, "ann\nbo\ncy\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunResult run = Subgraph(dir, c.el, {"--k-core", "2"}, "", c.options);
    ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(ReadFile(dir / "sub.el"), "0 1\n0 2\n1 2\n") << c.what;
    EXPECT_EQ(ReadFile(dir / "ids"), c.ids) << c.what;
  }
}

// Written in each format and read back, the 1-core of the tiny graph is the
// tiny graph.
// bel is read, not written.
TEST(Subgraph, WritesEveryOutputFormat) {
  for (const char* format : {"bin", "el", "mtx", "nde", "oly", "tsv"}) {
    TempDir dir;
    const std::string out = dir / (std::string("sub.") + format);
    const RunResult sub =
        RunSgraph({"--quiet", "-i", Fixture("tiny.el"), "-o", out, "subgraph", "--k-core", "1"});
    ASSERT_EQ(sub.exit_code, 0) << format << ": " << sub.err;
    const RunResult back = RunSgraph({"--quiet", "-i", out, "-F", "el", "convert"});
    ASSERT_EQ(back.exit_code, 0) << format << ": " << back.err;
    EXPECT_EQ(back.out, ReadFile(Fixture("tiny.el"))) << format;
  }
}

// A bin file may hold an edge at its larger end or at both: the cores are
// peeled over every edge all the same.
TEST(Subgraph, TheKCoreOfABinFileCountsEveryStoredEdge) {
  const struct {
    const char* what;
    std::vector<uint32_t> offsets, targets;
  } cases[] = {
      {"each edge at its smaller end", {0, 2, 3, 3, 3}, {1, 2, 2}},
      {"each edge at its larger end", {0, 0, 1, 3, 3}, {0, 0, 1}},
      {"each edge at both ends", {0, 2, 4, 6, 6}, {1, 2, 0, 2, 0, 1}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::vector<uint32_t> words = {0x44, 0, 4};  // the tag's two words, 4 nodes
    words.insert(words.end(), c.offsets.begin(), c.offsets.end());
    words.insert(words.end(), c.targets.begin(), c.targets.end());
    WriteFile(dir / "g.bin", Words(words));
    const RunResult run = RunSgraph({"--quiet", "-i", dir / "g.bin", "-o", dir / "core.el",
                                     "subgraph", "--k-core", "2", "--save-ids", dir / "ids"});
    ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(ReadFile(dir / "core.el"), "0 1\n0 2\n1 2\n") << c.what;
    EXPECT_EQ(ReadFile(dir / "ids"), "0\n1\n2\n") << c.what;
  }
}

TEST(Subgraph, RefusesWhatItCannotUseAndLeavesTheOldFiles) {
  const struct {
    const char* what;
    Lines selection;
    std::string nodes;
    std::string message;  // its one line, after the nodes file's name where it starts with ","
  } cases[] = {
      {"a word",
       {"--nodes", "@"},
       "1 2\n3 x4\n",
       ", line 2: \"x4\" is not a node id; the file holds node ids from 0 to 7 separated by white "
       "space"},
      {"an id not below the node count",
       {"--nodes", "@"},
       "1\n\n8 2\n",
       ", line 3: \"8\" is not a node of the graph, whose ids run from 0 to 7"},
      {"no selection",
       {},
       "",
       "subgraph takes exactly one selection of nodes: --k-core K, --largest-component or "
       "--nodes FILE (0 given)"},
      {"two selections",
       {"--k-core", "1", "--largest-component"},
       "",
       "subgraph takes exactly one selection of nodes: --k-core K, --largest-component or "
       "--nodes FILE (2 given)"},
      {"three selections",
       {"--k-core", "1", "--largest-component", "--nodes", "@"},
       "1",
       "subgraph takes exactly one selection of nodes: --k-core K, --largest-component or "
       "--nodes FILE (3 given)"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "sub.el", "old graph\n");
    WriteFile(dir / "ids", "old ids\n");
    const RunResult run = Subgraph(dir, kGraph, c.selection, c.nodes);
    EXPECT_EQ(run.exit_code, 1) << c.what;
    const std::string message =
        c.message[0] == ',' ? "Bad node list " + (dir / "nodes") + c.message : c.message;
    EXPECT_EQ(run.ErrLines(), Lines{message}) << c.what;
    EXPECT_EQ(ReadFile(dir / "sub.el"), "old graph\n") << c.what;
    EXPECT_EQ(ReadFile(dir / "ids"), "old ids\n") << c.what;
  }
}

TEST(Subgraph, AKCoreBeyondTheDegeneracyIsAnEmptyGraphWithAWarning) {
  TempDir dir;
  const RunResult run = Subgraph(dir, kGraph, {"--k-core", "3"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.ErrLines(),
            Lines{"Warning: --k-core 3 is beyond the degeneracy of the graph (2); the subgraph "
                  "has no nodes"});
  EXPECT_EQ(ReadFile(dir / "sub.el"), "");
  EXPECT_EQ(ReadFile(dir / "ids"), "");
}

TEST(Subgraph, TheGraphAndItsIdsInOneFileAreRefused) {
  TempDir dir;
  const RunResult run = RunSgraph({"-i", Fixture("tiny.el"), "-o", dir / "same", "-F", "el",
                                   "subgraph", "--k-core", "1", "--save-ids", dir / "same"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.ErrLines().at(0), "Two outputs of this run are the same file: " + (dir / "same") +
                                      " and " + (dir / "same"));
  EXPECT_FALSE(FileExists(dir / "same"));
}

// Text and binary input, every selection: the same files and messages at one
// thread and at three.
TEST(Subgraph, OutputsAreTheSameAtEveryThreadCount) {
  std::mt19937_64 random(2121);
  std::string el, nodes;
  for (int k = 0; k < 60000; ++k)
    el += std::to_string(random() % 20000) + " " + std::to_string(random() % 20000) + "\n";
  for (int k = 0; k < 5000; ++k) nodes += std::to_string(random() % 20000) + "\n";
  TempDir dir;
  WriteFile(dir / "g.el", el);
  WriteFile(dir / "nodes", nodes);
  ASSERT_EQ(RunSgraph({"-i", dir / "g.el", "-o", dir / "g.bin", "convert"}).exit_code, 0);
  for (const char* input : {"g.el", "g.bin"}) {
    for (const Lines& selection :
         {Lines{"--k-core", "3"}, Lines{"--largest-component"}, Lines{"--nodes", dir / "nodes"}}) {
      std::string first;
      for (const char* threads : {"1", "3"}) {
        Lines args = {"-t", threads, "-i", dir / input, "-o", dir / "sub.bin", "subgraph"};
        args.insert(args.end(), selection.begin(), selection.end());
        args.insert(args.end(), {"--save-ids", dir / "ids"});
        const RunResult run = RunSgraph(args);
        ASSERT_EQ(run.exit_code, 0) << input << " " << selection[0] << ": " << run.err;
        const std::string files =
            ReadFile(dir / "sub.bin") + ReadFile(dir / "ids") + WithoutTimes(run.err);
        if (first.empty())
          first = files;
        else
          EXPECT_EQ(files, first) << input << " " << selection[0];
      }
    }
  }
}

// The value of info's result line with this label.
std::string InfoValue(const std::string& graph, const std::string& label) {
  const RunResult run = RunSgraph({"--quiet", "-i", graph, "info"});
  for (const std::string& line : run.ErrLines())
    if (line.compare(0, label.size(), label) == 0)
      return line.substr(line.find_first_not_of(' ', label.size()));
  return "";
}

// Figures the issue reports from other tools: the 115-core of
// facebook_combined has 158 nodes, the largest components of ca-GrQc and
// Email-Enron 4,158 and 33,696; none of their nodes is isolated.
TEST(Subgraph, CoresAndLargestComponentsOfPublicGraphsHaveTheirKnownSize) {
  const struct {
    const char* file;
    Lines selection;
    const char* nodes;
  } cases[] = {
      {"facebook_combined.txt.gz", {"--k-core", "115"}, "158"},
      {"ca-GrQc.txt.gz", {"--largest-component"}, "4158"},
      {"Email-Enron.txt.gz", {"--largest-component"}, "33696"},
  };
  for (const auto& c : cases) {
    const std::string path = Dataset(c.file);
    if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
    TempDir dir;
    Lines args = {"--quiet", "--lines", "-f", "el", "-i", path, "-o", dir / "sub.el", "subgraph"};
    args.insert(args.end(), c.selection.begin(), c.selection.end());
    const RunResult run = RunSgraph(args);
    ASSERT_EQ(run.exit_code, 0) << c.file << ": " << run.err;
    EXPECT_EQ(InfoValue(dir / "sub.el", "Nodes:"), c.nodes) << c.file;
    EXPECT_EQ(InfoValue(dir / "sub.el", "Isolated nodes:"), "0") << c.file;
  }
}

}  // namespace
