// The el reader and writer through `convert`, from files and standard input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// el text in, el text out, through standard input and output.
RunResult ConvertEL(const std::string& input) {
  // Both formats are named because standard input and output have no file name to tell them from.
  return RunSgraph({"convert", "-f", "el", "-F", "el"}, input);
}

// Every run of digits is a number, whatever surrounds it, and the numbers are paired in order
// without regard to lines. 0 1 5 1 2 5 therefore reads as 0-1, 5-1 and 2-5. The output drops
// self-loops and repeats, puts the smaller id first and is sorted.
TEST(ElFormat, ReadingRulesOfTheNumberStream) {
  const struct {
    const char* what;
    std::string input;
    std::string output;
  } cases[] = {
      {"worked example", "2 0\n0 1\n1 1\n1 0\n2 1\n", "0 1\n0 2\n1 2\n"},
      {"empty input", "", ""},
      {"no digits", "just words\n", ""},
      {"lone last number dropped", "1 2 3 4 5\n", "1 2\n3 4\n"},
      {"words with digits are numbers", "this graph has 10 nodes\n0 1\n", "0 10\n"},
      {"third column shifts the pairing", "0 1 5\n1 2 5\n", "0 1\n1 5\n2 5\n"},
      {"signs and points separate", "-3 4\n1.5\n", "1 5\n3 4\n"},
      {"CR LF and tabs", "0\t1\r\n1\t2\r\n", "0 1\n1 2\n"},
      {"repeats and both directions", "1 2\n2 1\n1 2\n", "1 2\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = ConvertEL(c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.output) << c.what;
  }
}

TEST(ElFormat, ProgressLinesOfReadingAndWriting) {
  // Five pairs are given but 4 counted, as the self-loop 1 1 is left out; 0 1 and 1 0 then merge,
  // leaving 3 edges.
  const RunResult run = ConvertEL("2 0\n0 1\n1 1\n1 0\n2 1\n");
  EXPECT_EQ(run.Progress(),
            (Lines{"Reading edges: 4", "Cleaning adj lists: 2", "Computing maximum node: 3",
                   "Copying edges: 3", "Computing degrees: 3", "Outputting edges: 3"}));
  // Exactly 8192 steps: an intermediate line and the final line, same count.
  std::string input;
  for (int i = 1; i <= 8192; ++i) input += "0 " + std::to_string(i) + "\n";
  const Lines progress = ConvertEL(input).Progress();
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress[0], "Reading edges: 8192");
  EXPECT_EQ(progress[1], "Reading edges: 8192");
  // The raw line layout: 30 + 2 + 15 + 16 + 10 + 3 characters and the end.
  const RunResult small = ConvertEL("0 1\n");
  const std::string first_line = small.err.substr(0, small.err.find('\n') + 1);
  EXPECT_EQ(first_line.size(), 77u);
  // The label is right-aligned in 30 columns, 17 spaces and 13 letters, followed by a colon and a
  // space; the count is right-aligned in the next 15.
  EXPECT_EQ(first_line.substr(0, 51),
            std::string(17, ' ') + "Reading edges: " + std::string(14, ' ') + "1    ");
}

TEST(ElFormat, WritingToAFileGivesTheSameBytesAsStandardOutput) {
  TempDir dir;
  const RunResult to_file = RunSgraph({"convert", "-i", Fixture("tiny.el"), "-o", dir / "g.el"});
  ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  // The fixture is already sorted and free of repeats, or the bytes would not come back unchanged.
  EXPECT_EQ(ReadFile(dir / "g.el"), ReadFile(Fixture("tiny.el")));
  EXPECT_EQ(ConvertEL(ReadFile(Fixture("tiny.el"))).out, ReadFile(Fixture("tiny.el")));
}

TEST(ElFormat, RefusesIdsThatDoNotFitANode) {
  // The number would fit into 32 bits, but the largest such value is not allowed as an id.
  const RunResult run = ConvertEL("0 4294967295\n");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(run.ErrLines(),
            Lines{"Node id too large: 4294967295 (ids must be at most 4294967294)"});
  EXPECT_EQ(run.out, "");
}

TEST(ElFormat, GzipInputByMagicBytesAndSuffix) {
  TempDir dir;
  const std::string gz = dir / "g.el.gz";
  ASSERT_EQ(std::system(("gzip -c " + Fixture("tiny.el") + " > " + gz).c_str()), 0);
  const RunResult by_suffix = RunSgraph({"convert", "-i", gz, "-F", "el"});
  EXPECT_EQ(by_suffix.exit_code, 0) << by_suffix.err;
  EXPECT_EQ(by_suffix.out, ReadFile(Fixture("tiny.el")));
  // Standard input has no suffix, so here only the leading bytes can show that the data is
  // compressed.
  EXPECT_EQ(ConvertEL(ReadFile(gz)).out, ReadFile(Fixture("tiny.el")));
}

}  // namespace
