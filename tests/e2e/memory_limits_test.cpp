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
#include <fstream>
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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// 1000000 KiB: the limit is 1024000000 bytes.
TEST(MemoryLimits, NodeArraysBeyondTheAddressSpaceOrDataLimitAreRefusedAtOnce) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  TempDir dir;
  WriteFile(dir / "g.el", "0 500000000");  // 12 bytes naming 500000001 nodes
  for (const char* limit : {"ulimit -v 1000000", "ulimit -d 1000000"}) {
    const RunResult run =
        RunSgraphInShell(std::string(limit) + "; ", {"degeneracy", "-i", dir / "g.el"});
    EXPECT_EQ(run.exit_code, 1) << limit;
    EXPECT_EQ(run.ErrLines(),
              Lines{"A graph of 500000001 nodes needs 4000000008 bytes for its node arrays, more "
                    "than the 1024000000 bytes of memory here"})
        << limit;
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
// building needs, without one.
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
  const auto refusal = [](uint64_t bytes, uint64_t memory) {
    return Lines{"Out of memory: building the adjacency lists of 3000000001 nodes needs " +
                 std::to_string(bytes) + " bytes, more than the " + std::to_string(memory) +
                 " bytes available"};
  };
  const uint64_t node_arrays = uint64_t{8} * 3000000001;
  const uint64_t limit = uint64_t{24000000} << 10;  // ulimit -v 24000000
  const uint64_t memory = std::min(limit, PhysicalMemory());
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-i", dir / "g.el"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (!kSanitized && memory >= node_arrays) {
      const RunResult run = RunSgraphInShell("ulimit -v 24000000; ", args);
      EXPECT_EQ(run.exit_code, 1) << c.args[0];
      EXPECT_EQ(run.ErrLines(), refusal(c.bytes, memory)) << c.args[0];
    }
    if (PhysicalMemory() >= node_arrays && PhysicalMemory() < c.bytes) {
      const RunResult run = RunWatched(args);
      EXPECT_EQ(run.exit_code, 1) << c.args[0];
      EXPECT_EQ(run.ErrLines(), refusal(c.bytes, PhysicalMemory())) << c.args[0];
    }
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

}  // namespace
