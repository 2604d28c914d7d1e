// Runs under an address-space or data-size limit (ulimit -v, -d): per-node
// arrays that cannot fit within the limit are refused at once, arrays that
// each fit but not together are refused before the phase that would hold
// them, and an allocation that still fails names memory and the phase. The
// sanitizers reserve far more address space than the limits, so their builds
// skip the runs under a limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

uint64_t PhysicalMemory() {
  return uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE));
}

// The resident bytes of a process, 0 once it is gone.
uint64_t ResidentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  uint64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

// Runs sgraph with no limit of its own, under a watchdog that kills it once it
// holds more than 2 GiB: a refusal that does not come fails the test instead
// of running the machine out of memory.
RunResult RunWatched(const std::vector<std::string>& args) {
  const TempDir dir;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    std::vector<char*> argv{const_cast<char*>(SGRAPH_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(SGRAPH_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (ResidentBytes(pid) > (uint64_t{2} << 30)) kill(pid, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  RunResult run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = ReadFile(dir / "stderr");
  return run;
}

// "0 <last>" and the edges (i, i + 1) for i from 1 to `edges`: last + 1
// nodes, edges + 1 edges.
std::string FarIdAndAPath(uint64_t last, uint64_t edges) {
  std::string text = "0 " + std::to_string(last) + "\n";
  for (uint64_t i = 1; i <= edges; ++i)
    text += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
  return text;
}

// GCC tells the sanitizers by macros, clang (the ThreadSanitizer build) by
// __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// 1000000 KiB: the limit is 1024000000 bytes. The memory named is the
// address-space limit itself; within the data limit, what the run's own data
// segments (stacks, heaps) leave of it, beside their resident part.
TEST(MemoryLimits, NodeArraysBeyondTheAddressSpaceOrDataLimitAreRefusedAtOnce) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  TempDir dir;
  WriteFile(dir / "g.el", "0 500000000");  // 12 bytes naming 500000001 nodes
  const std::regex refusal(
      "A graph of 500000001 nodes needs 4000000008 bytes for its node arrays, more than the "
      "([0-9]+) bytes of memory here");
  const struct {
    const char* limit;
    uint64_t least, most;  // the memory named
  } cases[] = {
      {"ulimit -v 1000000", 1024000000, 1024000000},
      {"ulimit -d 1000000", 1024000000 - (uint64_t{64} << 20), 1024000000},
  };
  for (const auto& c : cases) {
    const RunResult run =
        RunSgraphInShell(std::string(c.limit) + "; ", {"degeneracy", "-i", dir / "g.el"});
    EXPECT_EQ(run.exit_code, 1) << c.limit;
    const Lines lines = run.ErrLines();
    std::smatch match;
    ASSERT_EQ(lines.size(), 1u) << c.limit << ": " << run.err;
    ASSERT_TRUE(std::regex_match(lines[0], match, refusal)) << c.limit << ": " << lines[0];
    EXPECT_GE(std::stoull(match[1]), c.least) << c.limit;
    EXPECT_LE(std::stoull(match[1]), c.most) << c.limit;
  }
}

// 127000000 nodes: the reader's arrays (8 bytes a node) fit within the limit,
// but beside them the nde writer's degrees (4 bytes a node) do not.
TEST(MemoryLimits, AnAllocationThatStillFailsNamesMemoryAndThePhase) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  TempDir dir;
  WriteFile(dir / "g.el", "0 127000000");
  const RunResult run =
      RunSgraphInShell("ulimit -v 1000000; ", {"convert", "-i", dir / "g.el", "-o", dir / "g.nde"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.ErrLines(), Lines{"Out of memory while writing the graph"});
  EXPECT_FALSE(FileExists(dir / "g.nde"));
}

// 3000000001 nodes: the building's node arrays, 8 bytes a node, fit in 24.6 GB;
// with each bucket's count and its running sum (the buckets are the nodes
// here), the building holds 16 bytes a node. Refused before anything of that
// size is allocated, under a limit and, on a machine of less memory than the
// building needs, without one: at the node arrays when the memory free now
// cannot hold them, or else before the lists are built.
TEST(MemoryLimits, AHugeIdInATinyFileIsRefusedBeforeTheListsAreBuilt) {
  TempDir dir;
  WriteFile(dir / "g.el", "0 1\n3000000000 2\n");
  const struct {
    std::vector<std::string> args;
    uint64_t bytes;  // two more entries with both directions
  } cases[] = {
      {{"info"}, 48000000028},
      {{"convert", "-o", dir / "x.bin"}, 48000000028},
      {{"degeneracy"}, 48000000036},
      {{"triangle_counting"}, 48000000028},
  };
  const uint64_t node_arrays = uint64_t{8} * 3000000001;
  // One refusal or the other, naming memory within `cap`.
  const auto expect_refusal = [&](const RunResult& run, uint64_t bytes, uint64_t cap,
                                  const std::string& what) {
    EXPECT_EQ(run.exit_code, 1) << what;
    const std::regex refusal(
        "A graph of 3000000001 nodes needs 24000000008 bytes for its node arrays, more than the "
        "([0-9]+) bytes of memory here|Out of memory: building the adjacency lists of 3000000001 "
        "nodes needs " +
        std::to_string(bytes) + " bytes, more than the ([0-9]+) bytes available");
    const Lines lines = run.ErrLines();
    std::smatch match;
    ASSERT_EQ(lines.size(), 1u) << what << ": " << run.err;
    ASSERT_TRUE(std::regex_match(lines[0], match, refusal)) << what << ": " << lines[0];
    const bool at_node_arrays = match[1].matched;
    const uint64_t memory = std::stoull(at_node_arrays ? match[1] : match[2]);
    EXPECT_LE(memory, cap) << what;
    // Node arrays are refused only when they do not fit.
    EXPECT_EQ(memory < node_arrays, at_node_arrays) << what;
  };
  const uint64_t limit = uint64_t{24000000} << 10;  // ulimit -v 24000000
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-i", dir / "g.el"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (!kSanitized)
      expect_refusal(RunSgraphInShell("ulimit -v 24000000; ", args), c.bytes,
                     std::min(limit, PhysicalMemory()), c.args[0] + " under a limit");
    if (PhysicalMemory() < c.bytes)
      expect_refusal(RunWatched(args), c.bytes, PhysicalMemory(), c.args[0]);
  }
  EXPECT_FALSE(FileExists(dir / "x.bin"));
}

// Each array fits within the 1024000000 bytes, but not beside the graph (4
// bytes a node and 4 an entry): the summary's degrees and the nde writer's (4
// bytes a node), 8 bytes over; the triangle count's work (8 bytes a node).
TEST(MemoryLimits, ArraysThatEachFitButNotBesideTheGraphAreRefusedBeforeThePhase) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  TempDir dir;
  WriteFile(dir / "wide.el", FarIdAndAPath(127998999, 2000));
  WriteFile(dir / "far.el", "0 99999999\n");
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"info", "-i", dir / "wide.el"},
       "Out of memory: summarizing the degrees of 127999000 nodes needs 1024000008 bytes, more "
       "than the 1024000000 bytes available"},
      {{"convert", "-i", dir / "wide.el", "-o", dir / "g.nde"},
       "Out of memory: counting the degrees of 127999000 nodes needs 1024000008 bytes, more than "
       "the 1024000000 bytes available"},
      {{"triangle_counting", "-i", dir / "far.el"},
       "Out of memory: counting the triangles of 100000000 nodes needs 1200000008 bytes, more "
       "than the 1024000000 bytes available"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraphInShell("ulimit -v 1000000; ", c.args);
    EXPECT_EQ(run.exit_code, 1) << c.args[0];
    EXPECT_EQ(run.ErrLines(), Lines{c.error}) << c.args[0];
  }
  EXPECT_FALSE(FileExists(dir / "g.nde"));
}

// The pairs (i, j), i < j <= 2000, one a line: 2001000 edges, 16 MB of pair
// list, in 18 MB of text; `bad` goes after line `bad_after` (none past the end).
std::string Grid(const std::string& bad = "", uint64_t bad_after = 0) {
  std::string text;
  uint64_t line = 0;
  for (uint64_t i = 0; i <= 2000; ++i)
    for (uint64_t j = i + 1; j <= 2000; ++j) {
      text += std::to_string(i) + " " + std::to_string(j) + "\n";
      if (++line == bad_after) text += bad + "\n";
    }
  return text;
}

// Threads' stacks count against the data limit; small ones leave it to the
// arrays.
const std::string kSmallStacks = "export OMP_STACKSIZE=64K; ";

// Under a 24 MB data limit the pair list cannot hold the grid: it grows to
// what the limit leaves and refuses the pair past it, naming the bytes that
// pair needs and those the limit left, mapped in order, mapped on three
// threads, through a pipe. A bad record before that pair is reported instead
// at every thread count; one after it is never reached. The file the run
// would have written is left as it was.
TEST(MemoryLimits, APairListPastTheDataLimitIsRefusedInInputOrderAtEveryThreadCount) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  TempDir dir;
  const std::string bad = "1 99999999999";
  const std::string bad_id = "Node id too large: 99999999999 (ids must be at most 4294967294)";
  WriteFile(dir / "plain.el", Grid());
  WriteFile(dir / "early.el", Grid(bad, 2));
  WriteFile(dir / "middle.el", Grid(bad, 400000));
  WriteFile(dir / "late.el", Grid(bad, 2001000));
  WriteFile(dir / "out.nde", "kept\n");
  const std::regex refusal(
      "Out of memory: holding ([0-9]+) edges needs ([0-9]+) bytes, more than the ([0-9]+) bytes "
      "available");
  const std::string limit = "ulimit -d 24000; " + kSmallStacks;
  for (const char* name : {"plain", "early", "middle", "late"}) {
    const std::string input = dir / (std::string(name) + ".el");
    const struct {
      const char* path;
      std::string prefix;
      std::vector<std::string> args;
    } runs[] = {
        {"in order", limit, {"-t", "1", "-i", input}},
        {"on three threads", limit, {"-t", "3", "-i", input}},
        {"through a pipe", limit + "cat " + input + " | ", {"-t", "3", "-f", "el"}},
    };
    for (const auto& run_case : runs) {
      std::vector<std::string> args = run_case.args;
      // permute needs the graph in memory (convert would sort the pairs in runs on disk).
      args.insert(args.end(), {"permute", "--by-degree", "-o", dir / "out.nde"});
      const RunResult run = RunSgraphInShell(run_case.prefix, args);
      const std::string what = std::string(name) + ", " + run_case.path;
      EXPECT_EQ(run.exit_code, 1) << what;
      const Lines lines = run.ErrLines();
      if (std::string(name) == "early" || std::string(name) == "middle") {
        EXPECT_EQ(lines, Lines{bad_id}) << what;
        continue;
      }
      std::smatch match;
      ASSERT_EQ(lines.size(), 2u) << what << ": " << run.err;
      ASSERT_TRUE(std::regex_match(lines[0], match, refusal)) << what << ": " << lines[0];
      const uint64_t edges = std::stoull(match[1]), bytes = std::stoull(match[2]),
                     memory = std::stoull(match[3]);
      EXPECT_LT(edges, 2001000u) << what;
      EXPECT_EQ(bytes, 8 * edges) << what;
      EXPECT_LT(memory, bytes) << what;
      EXPECT_GT(memory, uint64_t{1} << 20) << what;  // the list grew as far as the limit let it
      EXPECT_EQ(lines[1],
                "Give the run more memory (a higher ulimit or cgroup limit), or give it a smaller "
                "graph")
          << what;
    }
  }
  EXPECT_EQ(ReadFile(dir / "out.nde"), "kept\n");
  EXPECT_EQ(FilesIn(dir.path()),
            (Lines{"early.el", "late.el", "middle.el", "out.nde", "plain.el"}));
}

// Under a 43 MB data limit the pair list holds the grid, but the building
// with both directions does not fit beside it: 4002000 entries, a key and a
// place of the sort's scratch each (8 bytes), beside the 2002 offsets and
// 1001 buckets' counts and their sums (12012 bytes).
TEST(MemoryLimits, ListsOfBothDirectionsPastTheDataLimitAreRefusedBeforeTheyAreBuiltAtThree) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  TempDir dir;
  WriteFile(dir / "g.el", Grid());
  const std::regex refusal(
      "Out of memory: building the adjacency lists of 2001 nodes needs 32032016 bytes, more than "
      "the ([0-9]+) bytes available");
  for (const char* threads : {"1", "3"}) {
    const RunResult run = RunSgraphInShell("ulimit -d 42000; " + kSmallStacks,
                                           {"-t", threads, "-i", dir / "g.el", "degeneracy"});
    EXPECT_EQ(run.exit_code, 1) << threads;
    const Lines lines = run.ErrLines();
    std::smatch match;
    ASSERT_EQ(lines.size(), 1u) << threads << ": " << run.err;
    ASSERT_TRUE(std::regex_match(lines[0], match, refusal)) << threads << ": " << lines[0];
    EXPECT_LT(std::stoull(match[1]), uint64_t{42000} << 10) << threads;
  }
}

}  // namespace
