// Runs under an address-space or data-size limit (ulimit -v, -d): per-node
// arrays that cannot fit within the limit are refused at once, and an
// allocation that still fails names memory and the phase. The sanitizers
// reserve far more address space than the limits, so their builds skip these.
#include <gtest/gtest.h>

#include <string>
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

}  // namespace
