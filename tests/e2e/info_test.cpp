// info through the executable: the result lines of the tiny graph in every
// format (the record lines for the readers of records only), isolated nodes
// and those with edges, self-loops and repeats, the rounding of the average
// degree, and a list beyond the graph in a binary file; the density and the
// degree histogram of a random graph against a plain count.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plain_degrees.h"
#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;

// The label in a field of 20, then the value.
std::string Line(const std::string& label, const std::string& value) {
  // The label may have at most 20 characters; a longer one would wrap the unsigned subtraction
  // around and make the string constructor throw. "Nodes:" gets 14 spaces, "Self-loops dropped:"
  // just one.
  return label + std::string(20 - label.size(), ' ') + value;
}

// Average and density are passed as text, so that the tests pin the rounding and the number of
// decimals. `isolated` must not exceed `nodes`, as the nodes with edges are the difference of the
// two.
Lines Size(uint64_t nodes, uint64_t edges, uint64_t isolated, uint64_t max_degree,
           const std::string& average, const std::string& density) {
  // The order is part of the check, since whole lists are compared; the histogram test also picks
  // the edges and the density by their positions 1 and 6.
  return {Line("Nodes:", std::to_string(nodes)),
          Line("Edges:", std::to_string(edges)),
          Line("Isolated nodes:", std::to_string(isolated)),
          Line("Nodes with edges:", std::to_string(nodes - isolated)),
          Line("Max degree:", std::to_string(max_degree)),
          Line("Average degree:", average),
          Line("Density:", density)};
}

// `lines` is taken by value, so one base list can be extended for several formats and still be
// used bare for bin. `records` is the count before self-loops and repeats are dropped.
Lines WithRecords(Lines lines, uint64_t records, uint64_t self_loops, uint64_t repeats) {
  lines.push_back(Line("Records:", std::to_string(records)));
  lines.push_back(Line("Self-loops dropped:", std::to_string(self_loops)));
  lines.push_back(Line("Repeats dropped:", std::to_string(repeats)));
  return lines;
}

TEST(Info, TheTinyGraphInEveryFormat) {
  // Six edges on five nodes: the average degree is 2 * 6 / 5 = 2.40 and the density 6 of 10
  // possible pairs.
  const Lines tiny = Size(5, 6, 0, 3, "2.40", "0.600000000");
  const struct {
    const char* format;
    // The dropped records account for the difference between formats: tsv has 12 - 6 = 6 edges
    // left, bel 8 - 1 - 1 = 6.
    Lines lines;
  } cases[] = {
      {"el", WithRecords(tiny, 6, 0, 0)},  {"tsv", WithRecords(tiny, 12, 0, 6)},
      {"nde", WithRecords(tiny, 6, 0, 0)}, {"oly", WithRecords(tiny, 6, 0, 0)},
      {"bel", WithRecords(tiny, 8, 1, 1)}, {"bin", tiny},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph({"info", "-i", Fixture("tiny." + std::string(c.format))});
    EXPECT_EQ(run.exit_code, 0) << c.format << ": " << run.err;
    EXPECT_EQ(run.ErrLines(), c.lines) << c.format;
    // Without --json the results go to standard error, and standard output stays empty.
    EXPECT_EQ(run.out, "");
  }
}

TEST(Info, IsolatedNodesDroppedRecordsAndTheAverageDegree) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    // In the first case the highest id, 5, makes six nodes. The self-loop 2 2 adds no edge, so 2,
    // 3 and 4 are isolated; two edges give 4 / 6 = 0.67 and 2 / 15 = 0.133333333. In the second, 2
    // / 400 = 0.005 has to become 0.01. Empty el input still has node 0, whereas nde states its
    // count and can have none; both must give zeros where a division by zero threatens.
    Lines lines;
  } cases[] = {
      {"self-loop, repeat, gap",
       {"-f", "el"},
       "0 1\n1 0\n2 2\n5 1\n",
       WithRecords(Size(6, 2, 3, 2, "0.67", "0.133333333"), 4, 1, 1)},
      {"half a hundredth rounds up",
       {"-f", "el"},
       "0 399\n",
       WithRecords(Size(400, 1, 398, 1, "0.01", "0.000012531"), 1, 0, 0)},
      {"no records: one node",
       {"-f", "el"},
       "",
       WithRecords(Size(1, 0, 1, 0, "0.00", "0.000000000"), 0, 0, 0)},
      {"no nodes",
       {"-f", "nde"},
       "0\n",
       WithRecords(Size(0, 0, 0, 0, "0.00", "0.000000000"), 0, 0, 0)},
      {"comment lines are not records",
       {"-f", "el", "--lines"},
       "# 1 2 3\n0 1\n%\n1 2\n",
       WithRecords(Size(3, 2, 0, 2, "1.33", "0.666666667"), 2, 0, 0)},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"info"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = RunSgraph(args, c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.ErrLines(), c.lines) << c.what;
  }
}

// Self-loops, repeats both ways round and nodes without edges.
TEST(Info, DensityAndDegreeHistogramAgreeWithAPlainCountAtOneThreadAndAtThree) {
  TempDir dir;
  // The fixed seed gives the same graphs on each run, so a failure can be repeated.
  std::mt19937_64 random(4);
  for (const uint64_t nodes : {2, 3, 50, 4000}) {
    // The highest id sets the node count in el input. This record makes sure that nodes - 1
    // occurs, so the graph has exactly `nodes` nodes whatever the random ids are.
    std::vector<std::pair<uint64_t, uint64_t>> records = {{0, nodes - 1}};
    std::string text = "0 " + std::to_string(nodes - 1) + "\n";
    for (uint64_t r = 0; r < 3 * nodes; ++r) {
      // The second end comes from the lower half only, 0 to 2000 for 4000 nodes, which makes the
      // degrees uneven.
      records.emplace_back(random() % nodes, random() % (nodes / 2 + 1));
      // The text is built from the stored pair, not from new random numbers, so the file and the
      // plain count see the same records.
      text +=
          std::to_string(records.back().first) + " " + std::to_string(records.back().second) + "\n";
    }
    WriteFile(dir / "g.el", text);
    const PlainDegrees plain = DegreesOf(records);
    for (const char* threads : {"1", "3"}) {
      const RunResult run = RunSgraph(
          {"-t", threads, "info", "-i", dir / "g.el", "--degree-histogram", dir / "histogram"});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      const Lines lines = run.ErrLines();
      // Seven size lines and three record lines; checked first because the lines below are taken
      // by index.
      ASSERT_EQ(lines.size(), 10u);
      EXPECT_EQ(lines[1], Line("Edges:", std::to_string(plain.edges))) << nodes;
      EXPECT_EQ(lines[6], Line("Density:", PlainDensity(plain))) << nodes << " at " << threads;
      EXPECT_EQ(ReadFile(dir / "histogram"), PlainHistogram(plain)) << nodes << " at " << threads;
    }
  }
}

TEST(Info, AListEntryBeyondAGraphReadInPlaceIsRefused) {
  TempDir dir;
  // Tag 68, two nodes, offsets 0 1 1, the target 7.
  WriteFile(dir / "g.bin", Words({68, 0, 2, 0, 1, 1, 7}));
  const RunResult run = RunSgraph({"info", "-i", dir / "g.bin"});
  EXPECT_EQ(run.exit_code, 1);
  // The error must be the sole line: no result line may come out before the bad entry is found.
  EXPECT_EQ(run.ErrLines(), Lines{"Neighbour out of range: node 0 lists 7 in a graph of 2 nodes"});
}

}  // namespace
