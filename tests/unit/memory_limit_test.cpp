// The cgroup memory limit, read from a cgroup file and a mount of either
// hierarchy laid out in a temporary folder; the cap the fuzz targets set; the
// check of a phase's peak, and every kernel's peak beside the graph it holds.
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

TEST(CgroupMemoryLimit, IsTheSmallestLimitOfTheProcessCgroupAndTheFoldersAboveIt) {
  const struct {
    const char* what;
    std::string self_cgroup;
    std::vector<LimitFile> files;
    uint64_t limit;
  } cases[] = {
      {"unified, own limit", "0::/a/b\n", {{"a/b/memory.max", "3000\n"}}, 3000},
      {"unified, a parent's limit binds",
       "0::/a/b\n",
       {{"a/b/memory.max", "max\n"}, {"a/memory.max", "2000\n"}, {"memory.max", "9000\n"}},
       2000},
      {"unified, the root folder of a namespace", "0::/\n", {{"memory.max", "7000\n"}}, 7000},
      {"unified, no limit", "0::/a\n", {{"a/memory.max", "max\n"}}, UINT64_MAX},
      {"first version, the memory controller's line",
       "5:cpu,memory:/p/q\n4:pids:/p/q\n0::/\n",
       {{"memory/p/q/memory.limit_in_bytes", "5000\n"},
        {"memory/memory.limit_in_bytes", "9223372036854771712\n"},
        {"p/q/memory.limit_in_bytes", "1\n"}},
       5000},
      {"both hierarchies: the smaller",
       "4:memory:/p\n0::/u\n",
       {{"memory/p/memory.limit_in_bytes", "8000\n"}, {"u/memory.max", "6000\n"}},
       6000},
      {"no files", "0::/a\n4:memory:/p\n", {}, UINT64_MAX},
      {"no cgroup file lines", "", {{"memory.max", "1\n"}}, UINT64_MAX},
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
    EXPECT_EQ(CgroupMemoryLimit(dir / "cgroup", mount), c.limit) << c.what;
  }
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
