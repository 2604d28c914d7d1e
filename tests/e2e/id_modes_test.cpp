// The id modes of el and tsv input through the executable: --compact (sparse
// and 1-based ids, self-loops keeping their id), --names (tabs, commas, bytes
// past ASCII), --header (a CSV export), --save-ids and the core numbers by
// original id or name; each the same at one thread and at three, from a file
// and from standard input. Then their refusals: a bad line with its number,
// and the formats that do not take them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Args = std::vector<std::string>;

// The run on the file `path` at `threads` threads.
RunResult RunOn(const std::string& path, const std::string& threads, Args args) {
  args.insert(args.begin(), {"-t", threads, "-i", path});
  return RunSgraph(args);
}

TEST(IdModes, EachModeGivesItsGraphAndIdsTheSameAtOneThreadAndAtThree) {
  const struct {
    const char* what;
    std::string input;
    Args args;          // before the sub-command: -f el convert -F el -o out
    std::string graph;  // the el written
    std::string ids;    // the --save-ids file
  } cases[] = {
      {"1-based ids, --compact", "1 2\n2 3\n3 1\n", {"--compact"}, "0 1\n0 2\n1 2\n", "1\n2\n3\n"},
      {"sparse ids and a lone self-loop, --compact",
       "1000 10\n10 5\n77 77\n",
       {"--compact"},
       "0 1\n1 3\n",
       "5\n10\n77\n1000\n"},
      {"--compact in line mode", "# c\n3 9\n9 3\n", {"--lines", "--compact"}, "0 1\n", "3\n9\n"},
      {"no --compact: the ids as they are", "1 3\n", {}, "1 3\n", "0\n1\n2\n3\n"},
      {"names with tabs and commas",
       "alice\tbob\nbob,carol\n# dave eve\ncarol  \xc3\xa9mile, extra\n",
       {"--names"},
       "0 1\n1 2\n2 3\n",
       "alice\nbob\ncarol\n\xc3\xa9mile\n"},
      {"names of digits keep their first appearance",
       "9 1\n1 05\n",
       {"--names"},
       "0 1\n1 2\n",
       "9\n1\n05\n"},
      {"a CSV with a header",
       "\n# export\nsource,target\n1,2\n2,3\n",
       {"--header"},
       "1 2\n2 3\n",
       "0\n1\n2\n3\n"},
      {"a CSV of names with a header, CRLF",
       "from,to\r\nx,y\r\ny,z\r\n",
       {"--header", "--names"},
       "0 1\n1 2\n",
       "x\ny\nz\n"},
  };
  const TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir / "in.el", out = dir / "out.el", ids = dir / "ids.txt";
    WriteFile(path, c.input);
    for (const std::string threads : {"1", "3"}) {
      Args args = c.args;
      args.insert(args.end(), {"--save-ids", ids, "-f", "el", "convert", "-F", "el", "-o", out});
      const RunResult run = RunOn(path, threads, args);
      ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
      EXPECT_EQ(ReadFile(out), c.graph) << c.what << ", threads " << threads;
      EXPECT_EQ(ReadFile(ids), c.ids) << c.what << ", threads " << threads;
      // Standard input, read in blocks, gives the same.
      args.erase(args.begin() + c.args.size(), args.begin() + c.args.size() + 2);
      const RunResult piped = RunSgraph(args, c.input);
      ASSERT_EQ(piped.exit_code, 0) << c.what << ": " << piped.err;
      EXPECT_EQ(ReadFile(out), c.graph) << c.what << ", piped";
    }
  }
}

TEST(IdModes, CoreNumbersNameTheNodesByTheirOriginalIdOrName) {
  const TempDir dir;
  const std::string triangle_and_tail = "alice bob\nbob carol\ncarol alice\ncarol dave\n";
  const struct {
    Args args;
    std::string input;
    std::string cores;
  } cases[] = {
      {{"--names"}, triangle_and_tail, "alice 2\nbob 2\ncarol 2\ndave 1\n"},
      {{"--compact"}, "10 20\n20 30\n30 10\n30 7\n", "7 1\n10 2\n20 2\n30 2\n"},
      {{}, "1 2\n2 3\n3 1\n", "0 0\n1 2\n2 2\n3 2\n"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "in.el", cores = dir / "cores.txt";
    WriteFile(path, c.input);
    for (const std::string threads : {"1", "3"}) {
      Args args = c.args;
      args.insert(args.end(), {"degeneracy", "--core-numbers", cores});
      const RunResult run = RunOn(path, threads, args);
      ASSERT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(ReadFile(cores), c.cores) << c.input << ", threads " << threads;
    }
  }
}

// Large enough for the parallel windows at three threads: the graph, the ids
// and the progress lines are those of one thread.
TEST(IdModes, ALargeFileGivesTheSameIdsAtOneThreadAndAtThree) {
  std::mt19937 random(5);
  std::uniform_int_distribution<uint64_t> id(0, 40000);
  std::string sparse, names;
  for (int k = 0; k < 300000; ++k) {
    const uint64_t u = id(random), v = id(random);
    sparse += std::to_string(u * 1001 + 1) + " " + std::to_string(v * 1001 + 1) + "\n";
    names += "n" + std::to_string(u) + (k % 3 == 0 ? ",\t" : " ") + "m" + std::to_string(v) + "\n";
  }
  const struct {
    const char* what;
    const std::string& text;
    Args args;
  } cases[] = {
      {"sparse ids, --compact", sparse, {"--compact"}},
      {"names", names, {"--names"}},
  };
  const TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir / "big.el", ids = dir / "ids.txt", cores = dir / "cores.txt";
    WriteFile(path, c.text);
    Args args = c.args;
    args.insert(args.end(), {"--save-ids", ids, "info", "degeneracy", "--core-numbers", cores});
    const RunResult one = RunOn(path, "1", args);
    ASSERT_EQ(one.exit_code, 0) << c.what << ": " << one.err;
    const std::string one_ids = ReadFile(ids), one_cores = ReadFile(cores);
    const RunResult three = RunOn(path, "3", args);
    ASSERT_EQ(three.exit_code, 0) << c.what << ": " << three.err;
    EXPECT_EQ(three.Progress(), one.Progress()) << c.what;
    EXPECT_EQ(three.ErrLines(), one.ErrLines()) << c.what;
    EXPECT_EQ(ReadFile(ids), one_ids) << c.what;
    EXPECT_EQ(ReadFile(cores), one_cores) << c.what;
  }
}

TEST(IdModes, BadInputAndFormatsThatTakeNoIdModeAreRefused) {
  const struct {
    Args args;
    std::string input;
    std::string message;
  } cases[] = {
      {{"--names", "-f", "el"},
       "a b\nc\n",
       "line 2 of standard input: too few fields (a record is two names)"},
      {{"--names", "-f", "tsv"},
       "a b 1\nc d\n",
       "line 2 of standard input: too few fields (a record is two names and a weight)"},
      {{"--header", "-f", "el"}, "u,v\n1,x\n", "line 2 of standard input: 'x' is not a node id"},
      {{"--compact", "-f", "nde"}, "1\n0 0\n", "--compact reads el and tsv input only, not nde"},
      {{"--names", "-f", "mtx"}, "", "--names reads el and tsv input only, not mtx"},
      {{"--header", "-f", "oly"}, "", "--header reads el and tsv input only, not oly"},
      {{"--save-ids", "x", "-f", "bin"}, "", "--save-ids reads el and tsv input only, not bin"},
  };
  for (const auto& c : cases) {
    Args args = c.args;
    args.push_back("info");
    const RunResult run = RunSgraph(args, c.input);
    EXPECT_EQ(run.exit_code, 1) << c.message;
    EXPECT_EQ(run.ErrLines(), std::vector<std::string>{c.message});
  }
}

}  // namespace
