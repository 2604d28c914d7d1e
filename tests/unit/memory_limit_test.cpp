// The cgroup memory limit and room, read from a cgroup file and a mount of
// either hierarchy laid out in a temporary folder; the machine's available
// memory from a meminfo file; the cap the fuzz targets set; the check of a
// phase's peak, and every kernel's peak beside the graph it holds; the pair
// list and the reading engine under a cap; a decompression window past it.
#include "graph/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zstd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/core_numbers.h"
#include "analysis/degeneracy_order.h"
#include "analysis/graph_summary.h"
#include "analysis/triangle_count.h"
#include "compressed_text.h"
#include "drawing/layout.h"
#include "graph/compact_ids.h"
#include "graph/pair_buffer.h"
#include "io/decompress.h"
#include "record_oracles.h"
#include "records/number_syntax.h"
#include "records/read_records.h"
#include "scoped_threads.h"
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
       "computing the degeneracy order of 513 nodes needs 1097896"},
      {[&] { LayOut(Span<uint64_t>(order.data(), order.size()), 513, graph.HeldBytes()); },
       "computing the layout of 513 nodes needs 1067557"},
  };
  SetMemoryLimitForTesting(1 << 20);
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf(c.run),
              "Out of memory: " + c.error + " bytes, more than the 1048576 bytes available");
  SetMemoryLimitForTesting(0);
}

// Under a cap of 1 MiB, room for 131072 pairs of 8 bytes.
class UnderACap {
 public:
  UnderACap() { SetMemoryLimitForTesting(kCap); }
  ~UnderACap() { SetMemoryLimitForTesting(0); }
  UnderACap(const UnderACap&) = delete;
  UnderACap& operator=(const UnderACap&) = delete;

  static constexpr uint64_t kCap = 1 << 20;
  static constexpr uint64_t kPairs = kCap / sizeof(PairBuffer::Pair);
};

// The refusal of a pair list asked to hold `pairs` under the cap.
std::string PairsRefusal(uint64_t pairs) {
  return "Out of memory: holding " + std::to_string(pairs) + " edges needs " +
         std::to_string(8 * pairs) + " bytes, more than the 1048576 bytes available\n" +
         kMoreMemoryAdvice;
}

TEST(PairBuffer, GrowsUpToTheMemoryAndRefusesThePairPastIt) {
  const UnderACap cap;
  PairBuffer pairs;
  for (node_t i = 0; i < UnderACap::kPairs; ++i) pairs.push_back(i, i + 1);
  EXPECT_EQ(pairs.capacity(), UnderACap::kPairs);
  EXPECT_EQ(ErrorOf([&] { pairs.push_back(0, 9); }), PairsRefusal(UnderACap::kPairs + 1));
  EXPECT_EQ(pairs.size(), UnderACap::kPairs);

  PairBuffer exact;  // a count that must be held whole
  EXPECT_EQ(ErrorOf([&] { exact.append_uninitialized(UnderACap::kPairs + 5); }),
            PairsRefusal(UnderACap::kPairs + 5));
  PairBuffer stated;  // a count the input states reserves only what fits
  stated.reserve_stated(UnderACap::kPairs + 5);
  EXPECT_EQ(stated.capacity(), UnderACap::kPairs);
}

// Repeats are compacted before the list is refused: 400000 records of 1000
// distinct pairs fit where 131073 distinct ones do not.
TEST(PairBuffer, RepeatsDoNotCountAgainstTheMemory) {
  const UnderACap cap;
  PairBuffer pairs;
  for (node_t k = 0; k < 400000; ++k) pairs.push_back(k % 1000, k % 1000 + 1);
  pairs.Compact();
  EXPECT_EQ(pairs.size(), 1000u);
  EXPECT_LE(pairs.capacity(), UnderACap::kPairs);
}

// MakeRoomThatFits leaves the room that fits; RefuseMore refuses the pair
// past it, as MakeRoom(1) does on a full list.
TEST(PairBuffer, RoomThatFitsLeavesTheRefusalToThePairPastIt) {
  const UnderACap cap;
  PairBuffer pairs;
  pairs.append_uninitialized(1000);
  pairs.MakeRoomThatFits(UnderACap::kPairs, UINT64_MAX);
  EXPECT_EQ(pairs.capacity(), UnderACap::kPairs);
  EXPECT_EQ(ErrorOf([&] { pairs.RefuseMore(); }), PairsRefusal(UnderACap::kPairs + 1));
  PairBuffer roomy;
  roomy.MakeRoomThatFits(10, UINT64_MAX);
  EXPECT_GE(roomy.capacity(), 10u);
  EXPECT_LE(roomy.capacity(), UnderACap::kPairs);
}

// "i i+1" lines for i below 200000, a self-loop every 7th line (dropped:
// no pair), and a bad id (past the bound) after line `bad_after` (0: none).
// Pair 131073, the first past the cap, is on line 152918.
std::string PathWithLoops(uint64_t bad_after) {
  std::string text;
  for (uint64_t i = 0; i < 200000; ++i) {
    text += std::to_string(i) + " " + std::to_string(i % 7 == 3 ? i : i + 1) + "\n";
    if (i + 1 == bad_after) text += "5 900000000\n";
  }
  return text;
}

// The sequential reading with room for `room` pairs: the pair past them is
// refused, after every error of the records before it.
Outcome ReadWithRoomFor(const std::string& path, uint64_t id_bound, uint64_t room) {
  const ScopedFlags scoped;
  flags::input_file = path;
  return RunOracle([&](OracleRecords& records) {
    auto input = SetupGraphInput();
    for (uint64_t kept = 0;;) {
      const uint64_t u = nextInt(), v = nextInt();
      if (u == kEndOfInput || v == kEndOfInput) break;
      if (u >= id_bound) throw std::runtime_error("refused " + std::to_string(u));
      if (v >= id_bound) throw std::runtime_error("refused " + std::to_string(v));
      if (u != v && kept++ == room) throw std::runtime_error(PairsRefusal(room + 1));
      records.Keep(u, v);
    }
  });
}

// Mapped in order, in parallel windows of small and large chunks, streamed
// from gzip: the same pairs, progress and first error as the oracle, the
// refusal of the pair past the room or an earlier bad record.
TEST(ReadRecords, APairListPastTheMemoryIsRefusedInInputOrderAtEveryThreadCount) {
  const UnderACap cap;
  const uint64_t id_bound = 1000000;
  TempDir dir;
  const std::string plain = dir / "g.el", packed = dir / "g.el.gz";
  for (const uint64_t bad_after : {0u, 10u, 152900u, 152950u}) {
    const std::string text = PathWithLoops(bad_after);
    WriteFile(plain, text);
    WriteFile(packed, Compressed(Compression::kGzip, text));
    const Outcome expected = ReadWithRoomFor(plain, id_bound, UnderACap::kPairs);
    const auto read = [&](uint64_t chunk_bytes)
        -> std::function<RecordTally(GraphInput&, PairBuffer&, ProgressReporter&)> {
      return [=](GraphInput& input, PairBuffer& pairs, ProgressReporter& progress) {
        return ReadRecords(input, NumberSyntax(2), TestRuleOf(id_bound), pairs, progress,
                           chunk_bytes);
      };
    };
    for (const unsigned threads : {1u, 3u}) {
      const ScopedThreads scoped(threads);
      for (const uint64_t chunk_bytes : {uint64_t{4096}, uint64_t{0}})
        EXPECT_EQ(ReadByEngine(plain, read(chunk_bytes)), expected)
            << "bad after " << bad_after << ", threads " << threads << ", chunks of "
            << chunk_bytes;
      EXPECT_EQ(ReadByEngine(packed, read(0)), expected)
          << "gzip, bad after " << bad_after << ", threads " << threads;
    }
  }
}

// A zstd frame of a 128 MiB window that states no content size: the
// decoder needs the whole window.
std::string ZstdOfWindowLog27(const std::string& text) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, 27);
  ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
  std::string out(ZSTD_compressBound(text.size()) + 64, '\0');
  ZSTD_outBuffer output{&out[0], out.size(), 0};
  ZSTD_inBuffer input{text.data(), text.size(), 0};
  ZSTD_compressStream2(context, &output, &input, ZSTD_e_continue);
  while (ZSTD_compressStream2(context, &output, &input, ZSTD_e_end) != 0) {
  }
  ZSTD_freeCCtx(context);
  out.resize(output.pos);
  return out;
}

// The text of a compressed input and the error that ends it ("" for none).
std::pair<std::string, std::string> Decoded(Compression kind, const std::string& compressed) {
  size_t at = 0;
  const auto read = [&](unsigned char* into, size_t room) {
    const size_t got = std::min(room, compressed.size() - at);
    std::memcpy(into, compressed.data() + at, got);
    at += got;
    return got;
  };
  auto decompressor = StartDecompressor(kind, {}, read, "g.el");
  std::string text;
  std::vector<unsigned char> out(1 << 16);
  try {
    while (const size_t got = decompressor->Decompress(out.data(), out.size()))
      text.append(reinterpret_cast<const char*>(out.data()), got);
  } catch (const std::runtime_error& e) {
    return {text, e.what()};
  }
  return {text, ""};
}

// A zstd frame whose decoder needs more than the memory left is refused
// before it is decoded, after the bytes of the frames before it; with the
// memory there, it is decoded.
TEST(Decompressor, AWindowPastTheMemoryLeftIsRefusedAfterTheFramesBeforeIt) {
  const std::string compressed =
      Compressed(Compression::kZstd, "0 1\n") + ZstdOfWindowLog27("2 3\n");
  const std::regex refusal(
      "Out of memory: decompressing g.el needs ([0-9]+) bytes, more than the 33554432 bytes "
      "available\n(.*)");
  SetMemoryLimitForTesting(32 << 20);
  const auto [text, error] = Decoded(Compression::kZstd, compressed);
  SetMemoryLimitForTesting(0);
  EXPECT_EQ(text, "0 1\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(error, match, refusal)) << error;
  EXPECT_GT(std::stoull(match[1]), uint64_t{128} << 20);  // the window and the buffers
  EXPECT_EQ(match[2], kMoreMemoryAdvice);
  EXPECT_EQ(Decoded(Compression::kZstd, compressed),
            std::make_pair(std::string("0 1\n2 3\n"), std::string()));
}

// --compact numbers the ids with arrays of its own beside the pairs: 40000
// pairs of ids spread up to 4 billion take the sort's (16 bytes a pair) and
// the distinct ids (4 bytes an end) beside the 65536 pairs' room, past the
// cap; ids of a short path take the bitmap's few kilobytes.
TEST(CompactIds, ArraysPastTheMemoryAreRefusedBeforeTheyAreMade) {
  const UnderACap cap;
  PairBuffer spread;
  for (node_t i = 0; i < 40000; ++i) spread.push_back(i * 100000, i * 100000 + 1);
  EXPECT_EQ(ErrorOf([&] { CompactIds(spread, 3999900001, false); }),
            "Out of memory: numbering the ids of 3999900002 nodes needs 1484288 bytes, more than "
            "the 1048576 bytes available");
  PairBuffer path;
  for (node_t i = 0; i < 10000; ++i) path.push_back(i, i + 1);
  EXPECT_EQ(CompactIds(path, 10000, false).size(), 10001u);
}

}  // namespace
