// The cgroup memory limit and room, read from a cgroup file and a mount of
// either hierarchy laid out in a temporary folder; the machine's available
// memory from a meminfo file; the cap the fuzz targets set; the check of a
// phase's peak, and every kernel's peak beside the graph it holds.
#include "graph/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/core_numbers.h"
#include "analysis/degeneracy_order.h"
#include "analysis/graph_summary.h"
#include "analysis/triangle_count.h"
#include "drawing/layout.h"
#include "temp_dir.h"
#include "test_graphs.h"

namespace {

struct LimitFile {
  std::string path;  // under the mount
  std::string value;
};

// The limit is the smallest of the folder's and those above it; the room the
// smallest of each limit less its folder's usage other than file cache.
TEST(ReadCgroupMemory, IsTheSmallestLimitAndRoomOfTheProcessCgroupAndTheFoldersAboveIt) {
  constexpr uint64_t kNone = UINT64_MAX;
  const struct {
    const char* what;
    std::string self_cgroup;
    std::vector<LimitFile> files;
    uint64_t limit, room;
  } cases[] = {
      {"unified, own limit", "0::/a/b\n", {{"a/b/memory.max", "3000\n"}}, 3000, kNone},
      {"unified, a parent's limit binds",
       "0::/a/b\n",
       {{"a/b/memory.max", "max\n"}, {"a/memory.max", "2000\n"}, {"memory.max", "9000\n"}},
       2000,
       kNone},
      {"unified, the root folder of a namespace",
       "0::/\n",
       {{"memory.max", "7000\n"}},
       7000,
       kNone},
      {"unified, no limit", "0::/a\n", {{"a/memory.max", "max\n"}}, kNone, kNone},
      {"unified, usage less the file cache",
       "0::/a\n",
       {{"a/memory.max", "2000\n"},
        {"a/memory.current", "1500\n"},
        {"a/memory.stat", "anon 1000\nfile 500\nactive_file 100\ninactive_file 300\n"}},
       2000,
       900},
      {"unified, a parent's room binds though its limit is larger",
       "0::/a/b\n",
       {{"a/b/memory.max", "3000\n"},
        {"a/b/memory.current", "1000\n"},
        {"a/memory.max", "4000\n"},
        {"a/memory.current", "3900\n"}},
       3000,
       100},
      {"unified, usage past the limit leaves no room",
       "0::/a\n",
       {{"a/memory.max", "1000\n"}, {"a/memory.current", "1200\n"}},
       1000,
       0},
      {"unified, no limit: usage sets no room",
       "0::/a\n",
       {{"a/memory.max", "max\n"}, {"a/memory.current", "1200\n"}},
       kNone,
       kNone},
      {"first version, the memory controller's line",
       "5:cpu,memory:/p/q\n4:pids:/p/q\n0::/\n",
       {{"memory/p/q/memory.limit_in_bytes", "5000\n"},
        {"memory/memory.limit_in_bytes", "9223372036854771712\n"},
        {"p/q/memory.limit_in_bytes", "1\n"}},
       5000,
       kNone},
      {"first version, usage less the hierarchy's file cache",
       "4:memory:/p\n",
       {{"memory/p/memory.limit_in_bytes", "5000\n"},
        {"memory/p/memory.usage_in_bytes", "4000\n"},
        {"memory/p/memory.stat",
         "active_file 9999\ninactive_file 9999\ntotal_active_file 1000\n"
         "total_inactive_file 500\n"}},
       5000,
       2500},
      {"both hierarchies: the smaller",
       "4:memory:/p\n0::/u\n",
       {{"memory/p/memory.limit_in_bytes", "8000\n"}, {"u/memory.max", "6000\n"}},
       6000,
       kNone},
      {"no files", "0::/a\n4:memory:/p\n", {}, kNone, kNone},
      {"no cgroup file lines", "", {{"memory.max", "1\n"}}, kNone, kNone},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "cgroup", c.self_cgroup);
    const std::string mount = dir / "mount";
    mkdir(mount.c_str(), 0755);
    for (const LimitFile& file : c.files) {
      // Every folder on the way down.
      for (size_t slash = 0; (slash = file.path.find('/', slash + 1)) != std::string::npos;)
        mkdir((mount + "/" + file.path.substr(0, slash)).c_str(), 0755);
      WriteFile(mount + "/" + file.path, file.value);
    }
    const CgroupMemory memory = ReadCgroupMemory(dir / "cgroup", mount);
    EXPECT_EQ(memory.limit, c.limit) << c.what;
    EXPECT_EQ(memory.room, c.room) << c.what;
  }
}

TEST(MemoryAvailableIn, IsMemAvailablePlusSwapFreeInBytes) {
  const struct {
    std::string meminfo;
    uint64_t bytes;
  } cases[] = {
      {"MemTotal:       16000000 kB\nMemFree:          100000 kB\nMemAvailable:    2000000 kB\n"
       "SwapTotal:       1000000 kB\nSwapFree:          500000 kB\n",
       uint64_t{2500000} << 10},
      {"MemAvailable:    2000000 kB\n", uint64_t{2000000} << 10},
      {"MemAvailableX:    2000000 kB\nSwapFree: 1 kB\n", UINT64_MAX},
      {"MemTotal: 16000000 kB\n", UINT64_MAX},
      {"", UINT64_MAX},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "meminfo", c.meminfo);
    EXPECT_EQ(MemoryAvailableIn(dir / "meminfo"), c.bytes) << c.meminfo;
  }
  EXPECT_EQ(MemoryAvailableIn("/nonexistent/meminfo"), UINT64_MAX);
}

// The refusal at the cap is the refusal at the memory here: the same test, the
// same message, whatever the machine.
TEST(MemoryLimitForTesting, RefusesNodeArraysPastTheCapAndIsLiftedBy0) {
  const struct {
    uint64_t nodes, bytes_per_node;
    std::string error;
  } cases[] = {
      {131072, 8, ""},
      {131073, 8,
       "A graph of 131073 nodes needs 1048584 bytes for its node arrays, more than the 1048576 "
       "bytes of memory here"},
      {262144, 4, ""},
      {uint64_t{1} << 62, 8,
       "A graph of 4611686018427387904 nodes needs over 18446744073709551615 bytes for its node "
       "arrays, more than the 1048576 bytes of memory here"},
  };
  SetMemoryLimitForTesting(1 << 20);
  for (const auto& c : cases) {
    std::string error;
    try {
      CheckNodeArraysFit(c.nodes, c.bytes_per_node);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.nodes << " nodes of " << c.bytes_per_node << " bytes";
  }
  SetMemoryLimitForTesting(0);
  EXPECT_NO_THROW(CheckNodeArraysFit(131073, 8));
}

// The error a call throws, "" for none.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(CheckPeakFits, RefusesAPeakPastTheMemoryNamingThePhaseAndItsNodes) {
  SetMemoryLimitForTesting(1 << 20);
  EXPECT_EQ(ErrorOf([] { CheckPeakFits("sorting", 5, 1 << 20); }), "");
  EXPECT_EQ(ErrorOf([] { CheckPeakFits("sorting", 5, (1 << 20) + 1); }),
            "Out of memory: sorting of 5 nodes needs 1048577 bytes, more than the 1048576 bytes "
            "available");
  SetMemoryLimitForTesting(0);
  EXPECT_EQ(FromLists({{1, 2}, {0}, {0}, {}}).HeldBytes(), 5 * 4 + 4 * 4u);
}

// K513 with both directions: 514 offsets and 262656 entries of 4 bytes, just
// over 1 MiB, while each kernel's own arrays take a few kilobytes: each
// passes its per-node check and is refused beside the graph.
TEST(CheckPeakFits, EveryKernelCountsTheGraphBesideItsOwnArrays) {
  const InMemoryGraph graph = FromLists(SymmetricLists(513, CompleteEdges(513)));
  std::vector<uint64_t> order(513);
  std::iota(order.begin(), order.end(), 0);
  const struct {
    std::function<void()> run;
    std::string error;
  } cases[] = {
      {[&] { SummarizeGraph(graph); }, "summarizing the degrees of 513 nodes needs 1054732"},
      {[&] { CountTrianglesByMerge(graph); }, "counting the triangles of 513 nodes needs 1056784"},
      {[&] { ComputeCoreNumbers(graph); }, "computing the core numbers of 513 nodes needs 1058836"},
      {[&] { ComputeDegeneracyOrder(graph); },
       "computing the degeneracy order of 513 nodes needs 1064992"},
      {[&] { LayOut(Span<uint64_t>(order.data(), order.size()), 513, graph.HeldBytes()); },
       "computing the layout of 513 nodes needs 1067557"},
  };
  SetMemoryLimitForTesting(1 << 20);
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf(c.run),
              "Out of memory: " + c.error + " bytes, more than the 1048576 bytes available");
  SetMemoryLimitForTesting(0);
}

}  // namespace
