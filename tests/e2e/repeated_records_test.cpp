// Inputs of many repeated records: the pair list compacts its repeats instead
// of growing, which leaves every output, result line and progress line as it
// was, at every thread count, mapped, compressed or through a pipe; and a
// flood of one record stays within one memory bound in every text syntax.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// More records than the reader takes in one window and than the pair list
// holds before it looks for repeats: a flood of one edge with three others
// spread in it, and 2100 edges repeated round after round.
TEST(RepeatedRecords, GiveTheGraphOfTheDistinctEdgesAndTheSameProgressAtEveryThreadCount) {
  std::string flood;
  for (int k = 0; k < 5000000; ++k) {
    flood += "0 1\n";
    if (k % 2000000 == 7) flood += std::to_string(k / 2000000 + 2) + " 0\n";
  }
  std::string rounds;
  for (int k = 0; k < 4500000; ++k)
    rounds += std::to_string(k % 300) + " " + std::to_string(k % 7 + 300) + "\n";
  // The 2100 distinct edges of the rounds, as the el writer orders them.
  std::set<std::pair<int, int>> distinct;
  for (int k = 0; k < 2100; ++k) distinct.emplace(k % 300, k % 7 + 300);
  std::string rounds_el;
  for (const auto& [u, v] : distinct)
    rounds_el += std::to_string(u) + " " + std::to_string(v) + "\n";
  const struct {
    const char* what;
    std::string text;
    std::string el;
    std::string records;  // the last progress line of the reading
  } cases[] = {
      {"a flood of one edge", flood, "0 1\n0 2\n0 3\n0 4\n", "Reading edges: 5000003"},
      {"edges repeated round after round", rounds, rounds_el, "Reading edges: 4500000"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir / "g.el", c.text);
    ASSERT_EQ(std::system(("gzip -c " + dir / "g.el" + " > " + dir / "g.el.gz").c_str()), 0);
    const std::vector<std::vector<std::string>> inputs = {
        {"-i", dir / "g.el"}, {"-i", dir / "g.el.gz"}, {"-f", "el"}};
    RunResult first;
    for (const auto& input : inputs) {
      for (const char* threads : {"1", "3"}) {
        std::vector<std::string> args = {"convert", "-F", "el", "-t", threads};
        args.insert(args.end(), input.begin(), input.end());
        const RunResult run = RunSgraph(args, input[0] == "-f" ? c.text : "");
        ASSERT_EQ(run.exit_code, 0) << c.what << ", " << input.back() << ": " << run.err;
        EXPECT_EQ(run.out, c.el) << c.what << ", " << input.back();
        const Lines progress = run.Progress();
        EXPECT_NE(std::find(progress.begin(), progress.end(), c.records), progress.end())
            << c.what << ", " << input.back();
        if (first.exit_code == -1) {
          first = run;
          continue;
        }
        EXPECT_EQ(run.out, first.out) << c.what << ", " << input.back();
        EXPECT_EQ(progress, first.Progress()) << c.what << ", " << input.back();
      }
    }
  }
}

// 30 million records of one edge (120 MB) under a data limit of 200 MB: a
// slot for every record would take 240 MB, while a reader that works in
// windows compacts the repeats between them. The mapped input does not count
// in the limit (ulimit -d); the pair list, the threads' stacks and the
// building do.
TEST(RepeatedRecords, AFloodOfOneRecordFitsTheSameMemoryInEverySyntax) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more memory than the limit";
  constexpr int kRecords = 30000000;
  TempDir dir;
  std::string flood;
  flood.reserve(4 * kRecords);
  for (int k = 0; k < kRecords; ++k) flood += "0 1\n";
  WriteFile(dir / "g.el", flood);
  for (char& c : flood)
    if (c == '0') c = '2';  // "2 1": mtx indices start at 1
  WriteFile(dir / "g.mtx", "%%MatrixMarket matrix coordinate pattern general\n2 2 " +
                               std::to_string(kRecords) + "\n" + flood);
  const struct {
    const char* what;
    std::vector<std::string> input;
  } cases[] = {
      {"el", {"-i", dir / "g.el"}},
      {"el --lines", {"--lines", "-i", dir / "g.el"}},
      {"mtx", {"-i", dir / "g.mtx"}},
  };
  for (const auto& c : cases) {
    for (const char* threads : {"1", "3"}) {
      std::vector<std::string> args = {"-t", threads, "convert", "-F", "el"};
      args.insert(args.end(), c.input.begin(), c.input.end());
      const RunResult run = RunSgraphInShell("ulimit -d 200000; ", args);
      ASSERT_EQ(run.exit_code, 0) << c.what << " at " << threads << " threads: " << run.err;
      EXPECT_EQ(run.out, "0 1\n") << c.what;
      const Lines progress = run.Progress();
      EXPECT_NE(std::find(progress.begin(), progress.end(), "Reading edges: 30000000"),
                progress.end())
          << c.what << " at " << threads << " threads";
    }
  }
}

}  // namespace
