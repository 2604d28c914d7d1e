// bin files whose lists no writer of the tool makes, written by the tests:
// targets beyond the node count, and lists that are not strictly ascending.
// Writers refuse the first before they open their output; the commands whose
// kernels need ascending lists refuse the second.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "data_files.h"
#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;
using Lists = std::vector<std::vector<uint32_t>>;

// The bin file of the lists: tag, node count, offsets, targets.
std::string BinOf(const Lists& lists) {
  std::vector<uint32_t> words = {0x44, 0, static_cast<uint32_t>(lists.size()), 0};
  uint32_t offset = 0;
  for (const auto& list : lists) words.push_back(offset += static_cast<uint32_t>(list.size()));
  for (const auto& list : lists) words.insert(words.end(), list.begin(), list.end());
  return Words(words);
}

TEST(CorruptBin, EveryWriterRefusesATargetBeyondTheNodeCountAndLeavesTheOutputAsItWas) {
  TempDir dir;
  // Node 1 of 3 lists node 7; node 2 lists node 9 as well.
  WriteFile(dir / "g.bin", BinOf({{1, 2}, {2, 7}, {9}}));
  for (const char* format : {"el", "tsv", "oly", "nde", "mtx", "bin"}) {
    const std::string output = dir / (std::string("out.") + format);
    WriteFile(output, "the file a user had\n");
    const RunResult run = RunSgraph({"convert", "-i", dir / "g.bin", "-o", output});
    EXPECT_EQ(run.exit_code, 1) << format;
    EXPECT_EQ(run.ErrLines(),
              Lines{"Neighbour out of range: node 1 lists 7, but the graph has 3 nodes"})
        << format;
    EXPECT_EQ(ReadFile(output), "the file a user had\n") << format;
  }
}

// Node 5 of 20000 (each listing the next ten) holds a bad list, and so does
// node 12000; the first is named, and the commands print nothing else.
TEST(CorruptBin, ListsNotStrictlyAscendingAreRefusedByTheCommandsThatMergeOrDrawThem) {
  const auto damaged = [](auto damage) {
    Lists lists(20000);
    for (uint32_t i = 0; i < lists.size(); ++i)
      for (uint32_t v = i + 1; v < lists.size() && v <= i + 10; ++v) lists[i].push_back(v);
    damage(lists[5]);
    std::swap(lists[12000][0], lists[12000][1]);
    return lists;
  };
  const struct {
    const char* what;
    Lists lists;
  } cases[] = {
      {"a repeated entry", damaged([](std::vector<uint32_t>& l) { l[4] = l[3]; })},
      {"a descending entry", damaged([](std::vector<uint32_t>& l) { std::swap(l[0], l[9]); })},
      // A repeat makes the merges quadratic: a list of the same neighbour.
      {"one neighbour repeated", damaged([](std::vector<uint32_t>& l) { l.assign(200000, 6); })},
  };
  TempDir dir;
  std::vector<uint64_t> order(20000);
  std::iota(order.begin(), order.end(), 0);
  WriteArray(dir / "degen_order.dat", order);
  for (const auto& c : cases) {
    WriteFile(dir / "g.bin", BinOf(c.lists));
    const std::vector<std::vector<std::string>> commands = {
        {"triangle_counting"},
        {"triangle_counting_finger"},
        {"drawing_info", "-d", dir.path() + "/", "--save", dir / "drawing/"}};
    for (const auto& command : commands)
      for (const char* threads : {"1", "3"}) {
        std::vector<std::string> args = command;
        args.insert(args.end(), {"-i", dir / "g.bin", "-t", threads});
        const RunResult run = RunSgraph(args);
        EXPECT_EQ(run.exit_code, 1) << c.what << ", " << command[0] << ", " << threads;
        EXPECT_EQ(run.ErrLines(), Lines{"Adjacency list of node 5 is not strictly ascending"})
            << c.what << ", " << command[0] << ", " << threads;
        EXPECT_FALSE(FileExists(dir / "drawing")) << c.what;
      }
  }
}

}  // namespace
