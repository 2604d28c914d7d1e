// Graphs of more entries than 32-bit offsets hold, made small by a lowered
// limit (ScopedEntryLimit): every reader and builder then keeps 64-bit
// offsets, and every command gives the bytes, lines and progress of the
// 32-bit graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "command_harness.h"
#include "flags.h"
#include "graph/graph.h"
#include "scoped_entry_limit.h"
#include "scoped_flags.h"
#include "scoped_threads.h"
#include "temp_dir.h"
#include "test_graphs.h"

namespace {

using Lines = std::vector<std::string>;

// 3000 records over 400 nodes: repeats, reversed repeats, a self-loop every
// 61st, and node 399 named once.
std::string Records() {
  std::string text;
  uint64_t x = 2323;
  for (uint64_t k = 0; k < 3000; ++k) {
    // A linear congruential step that wraps modulo 2^64. The fixed start gives the same text on
    // each call, and the shifts below pass over the low bits, which repeat after short periods.
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    // The remainder stays within 0 to 398, which leaves node 399 to the last record alone.
    const uint64_t u = (x >> 33) % 399;
    // The self-loop is chosen first. Otherwise each fifth record draws its second node from the
    // first 20, which makes a few nodes much fuller than the rest and repeats more likely.
    const uint64_t v = k % 61 == 0 ? u : (x >> 17) % (k % 5 == 0 ? 20 : 399);
    text += std::to_string(k % 7 == 0 ? v : u) + " " + std::to_string(k % 7 == 0 ? u : v) + "\n";
  }
  // This record also fixes the graph at 400 nodes, the number of labels the fixture writes.
  return text + "5 399\n";
}

// The limits a case runs under: none (2^32 - 1), then one below every graph
// here and one between the lists at one end and those at both.
constexpr uint64_t kNoLimit = 0;
// kNoLimit has to stay first: its run at one thread is the reference that the later runs of a case
// are compared with.
constexpr uint64_t kLimits[] = {kNoLimit, 1, 4000};

struct Outcome {
  CommandRun run;
  std::string output;  // the bytes of the output file, or of a folder's files by name
};

// Runs a command in this process and gathers what it left at `output`. A command that writes no
// file, such as info, leaves the string empty, so then only its lines and progress tell runs
// apart.
Outcome RunWritingTo(const Lines& args, const std::string& output) {
  Outcome outcome;
  // Without this, a command that wrote nothing would be credited with the file or folder of the
  // run before.
  std::filesystem::remove_all(output);
  outcome.run = RunCommandLineHere(args);
  if (std::filesystem::is_directory(output)) {
    // Names are joined with the contents, so a file missing, added or renamed changes the string
    // just as different bytes do. This relies on FilesIn giving equal folders in the same order.
    for (const std::string& name : FilesIn(output))
      outcome.output += name + ":" + ReadFile(output + "/" + name);
  } else if (std::filesystem::exists(output)) {
    outcome.output = ReadFile(output);
  }
  return outcome;
}

// The constructor prepares the inputs for each test anew, before the test body lowers the limit,
// so g.bin64, g.sym and the degeneracy folder are written under the ordinary limit and only the
// reading and the command under test meet the lowered one.
class WideOffsets : public testing::Test {
 protected:
  WideOffsets() {
    std::filesystem::create_directory(dir_ / "runs");
    WriteFile(dir_ / "g.el", Records());
    // Labels in reverse order, and a degeneracy folder for the drawing.
    std::vector<node_t> labels(400);
    // Node 0 gets 399 and node 399 gets 0, so each label occurs once. The file holds them as raw
    // node_t values in the machine's byte order.
    for (node_t i = 0; i < 400; ++i) labels[i] = 399 - i;
    WriteFile(dir_ / "labels",
              std::string(reinterpret_cast<const char*>(labels.data()), 400 * sizeof(node_t)));
    // EXPECT_EQ because GoogleTest's fatal assertions cannot be used in a constructor; a failed
    // preparation is reported and the test body still runs.
    EXPECT_EQ(RunCommandLineHere({"-i", dir_ / "g.el", "degeneracy", "-s", dir_ / "deg"}).error,
              "");
    for (const char* format : {"bin64", "sym"})
      EXPECT_EQ(
          RunCommandLineHere({"-i", dir_ / "g.el", "-o", dir_ / "g." + format, "convert"}).error,
          "");
  }
  std::string Path(const std::string& name) const { return dir_ / name; }
  // The lists of g.el at 32-bit offsets, and their entries.
  static Lists NarrowLists(const std::string& input) {
    // The input is passed through a global flag, which the scope confines to this call. Callers
    // must call this before they lower the limit, or the lists would not come from 32-bit offsets.
    const ScopedFlags scoped;
    flags::input_file = input;
    ::testing::internal::CaptureStderr();
    // The graph is destroyed at the end of this statement, so the lists have to stand on their
    // own.
    const Lists lists = ListsOf(*Graph::Read(0));
    ::testing::internal::GetCapturedStderr();
    return lists;
  }
  static uint64_t Entries(const Lists& lists) {
    uint64_t sum = 0;
    for (const auto& list : lists) sum += list.size();
    return sum;
  }

  TempDir dir_;
};

// Each case runs six times, under three limits at one and at three threads, and the first of these
// runs is the reference for the other five. All cases share one output path, which RunWritingTo
// clears before each run.
TEST_F(WideOffsets, CommandsGiveTheBytesOfThirtyTwoBitOffsetsAtOneThreadAndAtThree) {
  const std::string out = Path("out");
  const struct {
    const char* what;
    Lines args;  // writing to `out` where they write a graph
  } cases[] = {
      {"el to el", {"-i", Path("g.el"), "-o", out, "-F", "el", "convert"}},
      {"el to bin64", {"-i", Path("g.el"), "-o", out, "-F", "bin64", "convert"}},
      {"el to sym", {"-i", Path("g.el"), "-o", out, "-F", "sym", "convert"}},
      {"el to tsv", {"-i", Path("g.el"), "-o", out, "-F", "tsv", "convert"}},
      {"el to nde", {"-i", Path("g.el"), "-o", out, "-F", "nde", "convert"}},
      {"el to mtx", {"-i", Path("g.el"), "-o", out, "-F", "mtx", "convert"}},
      {"el to oly", {"-i", Path("g.el"), "-o", out, "-F", "oly", "convert"}},
      {"el to bin64 through runs",
       {"--memory", "20000", "--temp-dir", Path("runs"), "-i", Path("g.el"), "-o", out, "-F",
        "bin64", "convert"}},
      {"el to sym through runs",
       {"--memory", "40000", "--temp-dir", Path("runs"), "-i", Path("g.el"), "-o", out, "-F", "sym",
        "convert"}},
      {"bin64 to el", {"-i", Path("g.bin64"), "-o", out, "-F", "el", "convert"}},
      {"bin64 to sym", {"-i", Path("g.bin64"), "-o", out, "-F", "sym", "convert"}},
      {"sym to el", {"-i", Path("g.sym"), "-o", out, "-F", "el", "convert"}},
      {"sym to bin64", {"-i", Path("g.sym"), "-o", out, "-F", "bin64", "convert"}},
      {"info of el", {"-i", Path("g.el"), "info"}},
      {"info of bin64", {"-i", Path("g.bin64"), "info"}},
      {"info of sym", {"-i", Path("g.sym"), "info"}},
      {"degeneracy of el", {"-i", Path("g.el"), "degeneracy", "--core-numbers", out}},
      {"degeneracy of sym", {"-i", Path("g.sym"), "degeneracy", "--core-numbers", out}},
      {"degeneracy -s of el", {"-i", Path("g.el"), "degeneracy", "-s", out}},
      {"degeneracy -s of sym", {"-i", Path("g.sym"), "degeneracy", "-s", out}},
      {"triangle_counting of el", {"-i", Path("g.el"), "triangle_counting"}},
      {"triangle_counting of bin64", {"-i", Path("g.bin64"), "triangle_counting"}},
      {"triangle_counting of sym", {"-i", Path("g.sym"), "triangle_counting"}},
      {"triangle_counting_finger of bin64", {"-i", Path("g.bin64"), "triangle_counting_finger"}},
      {"permute by a label file",
       {"-i", Path("g.bin64"), "-o", out, "-F", "bin64", "permute", "-p", Path("labels")}},
      {"permute by degree", {"-i", Path("g.el"), "-o", out, "-F", "el", "permute", "--by-degree"}},
      {"drawing_info", {"-i", Path("g.bin64"), "drawing_info", "-d", Path("deg"), "--save", out}},
      {"components", {"-i", Path("g.bin64"), "components", "--component-ids", out}},
      {"clustering", {"-i", Path("g.el"), "clustering", "--per-node", out}},
      {"subgraph of a k-core",
       {"-i", Path("g.bin64"), "-o", out, "-F", "bin64", "subgraph", "--k-core", "5"}},
      {"subgraph of the largest component",
       {"-i", Path("g.el"), "-o", out, "-F", "el", "subgraph", "--largest-component"}},
      {"subgraph of a k-core of sym",
       {"-i", Path("g.sym"), "-o", out, "-F", "sym", "subgraph", "--k-core", "3"}},
  };
  for (const auto& c : cases) {
    Outcome first;
    for (const uint64_t limit : kLimits) {
      for (const unsigned threads : {1u, 3u}) {
        const std::string what = std::string(c.what) + " under " + std::to_string(limit) + " at " +
                                 std::to_string(threads);
        const ScopedEntryLimit scoped_limit(limit);
        const ScopedThreads scoped_threads(threads);
        const Outcome outcome = RunWritingTo(c.args, out);
        // Fatal, since the output of a failed command is not worth comparing.
        ASSERT_EQ(outcome.run.error, "") << what;
        // Cases that sort through runs on disk are known by --memory as their first argument, so a
        // new one must keep it in front.
        const bool through_runs = c.args[0] == "--memory";
        // The merging line must appear in exactly the cases that go through runs. This shows that
        // the small memory really sends them to disk, and that a lowered limit alone does not send
        // the others there.
        EXPECT_EQ(outcome.run.progress.end() !=
                      std::find_if(outcome.run.progress.begin(), outcome.run.progress.end(),
                                   [](const std::string& line) {
                                     // Searching backwards from position 0 can match only at the
                                     // start of the line, so this is a prefix test.
                                     return line.rfind("Merging sorted runs:", 0) == 0;
                                   }),
                  through_runs)
            << what;
        if (limit == kNoLimit && threads == 1) {
          first = outcome;
          continue;
        }
        EXPECT_EQ(outcome.output, first.output) << what;
        EXPECT_EQ(outcome.run.lines, first.run.lines) << what;
        EXPECT_EQ(outcome.run.progress, first.run.progress) << what;
        // The sorted runs must be gone from the temporary folder once the command has ended.
        EXPECT_EQ(FilesIn(Path("runs")), Lines{}) << what;
      }
    }
  }
}

// Which width each reader gives: 64-bit beyond the limit, 32-bit within it
// (a sym file read at one end holds half its entries), the same lists either
// way.
TEST_F(WideOffsets, ReadersKeepSixtyFourBitOffsetsBeyondTheLimitAtOneThreadAndAtThree) {
  // Read before the loop sets any limit, as the lists the readers below are compared with.
  const Lists narrow = NarrowLists(Path("g.el"));
  const uint64_t entries = Entries(narrow);
  // The limit of 4000 in the table works only if the entries at one end fit within it and twice as
  // many do not. A change to Records() must therefore keep their number between 2001 and 3999.
  ASSERT_LT(entries, 4000u);
  ASSERT_GT(2 * entries, 4000u);
  const struct {
    const char* what;
    std::string input;
    int options;
    uint64_t limit;
    bool wide;
  } cases[] = {
      {"el", Path("g.el"), 0, 1, true},
      {"el within the limit", Path("g.el"), 0, 4000, false},
      {"el through runs", Path("g.el"), GraphReadOptions::RUNS_ON_DISK, 1, true},
      {"bin64", Path("g.bin64"), 0, 1, true},
      {"bin64 within the limit", Path("g.bin64"), 0, 4000, false},
      {"sym at one end", Path("g.sym"), 0, 1, true},
      {"sym at one end, half within the limit", Path("g.sym"), 0, 4000, false},
      {"sym at both ends", Path("g.sym"), GraphReadOptions::BIDIRECTIONAL, 4000, true},
  };
  for (const auto& c : cases) {
    for (const unsigned threads : {1u, 3u}) {
      const ScopedEntryLimit limit(c.limit);
      const ScopedThreads scoped_threads(threads);
      const ScopedFlags scoped;
      flags::input_file = c.input;
      // Only the case through runs gets a small memory and a temporary folder. The flags are
      // scoped to one round, so the next case starts without them.
      if (c.options & GraphReadOptions::RUNS_ON_DISK) {
        flags::memory = 20000;
        flags::temp_dir = Path("runs");
      }
      ::testing::internal::CaptureStderr();
      // The limit, threads and flags are set by now because the reader picks the offset width
      // while it builds the graph.
      const std::unique_ptr<Graph> graph = Graph::Read(c.options);
      ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(graph->HasWideOffsets(), c.wide) << c.what;
      // A graph with 64-bit offsets has no 32-bit offset array to hand out, so this one is empty
      // exactly when the graph is wide.
      EXPECT_EQ(graph->offset_data().empty(), c.wide) << c.what;
      // Read at both ends, each edge stands in the lists of both its nodes. The lists then differ
      // from the narrow ones, and only the doubled total is compared.
      if (c.options & GraphReadOptions::BIDIRECTIONAL)
        EXPECT_EQ(graph->edges(), 2 * entries) << c.what;
      else
        EXPECT_EQ(ListsOf(*graph), narrow) << c.what;
    }
  }
}

// bin refuses to be written from a graph of 64-bit offsets, naming bin64,
// and leaves the old file.
TEST_F(WideOffsets, BinRefusesTheGraphAndNamesBin64) {
  // Counted before the limit drops to 100, since the number has to appear in the message.
  const uint64_t entries = Entries(NarrowLists(Path("g.el")));
  const ScopedEntryLimit limit(100);
  // An earlier file at the output path, to show that the refusal comes before anything there is
  // overwritten.
  WriteFile(Path("old.bin"), "old");
  const CommandRun bin = RunCommandLineHere({"-i", Path("g.el"), "-o", Path("old.bin"), "convert"});
  // Only the first line of the error is compared. Without a line break, find gives npos and substr
  // keeps the whole text.
  EXPECT_EQ(bin.error.substr(0, bin.error.find('\n')),
            "Too many adjacency entries for the bin format: " + std::to_string(entries) +
                " (its offsets hold at most 100)");
  EXPECT_EQ(ReadFile(Path("old.bin")), "old");
}

}  // namespace
