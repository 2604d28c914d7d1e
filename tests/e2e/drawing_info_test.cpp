// drawing_info: the drawing folder written from a graph and a degeneracy
// folder that the tests write themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data_files.h"
#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// An empty save leaves --save out of the command line altogether, which is how a test asks for a
// run that computes everything and writes nothing. The degeneracy argument is a folder; the
// command finds degen_order.dat inside it.
RunResult DrawingInfo(const std::string& graph, const std::string& degeneracy,
                      const std::string& save) {
  std::vector<std::string> args = {"drawing_info", "-i", graph, "-d", degeneracy};
  if (!save.empty()) args.insert(args.end(), {"--save", save});
  return RunSgraph(args);
}

// A path 0 - 1 - ... - (n - 1) as an el file and a shuffled order of its nodes.
void WritePath(const TempDir& dir, uint64_t n) {
  std::string text;
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap around for n = 0. One node gives
  // an empty file, n nodes give n - 1 lines.
  for (uint64_t i = 0; i + 1 < n; ++i)
    text += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
  WriteFile(dir / "path.el", text);
  std::vector<uint64_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // The fixed seed makes the order repeat from run to run, but the standard leaves the algorithm
  // of std::shuffle open, so another library may give another permutation. A test that needs the
  // order reads it back from the file instead of expecting certain ids.
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  WriteArray(dir / "degen_order.dat", order);
}

// Sorted by colour, each colour the smaller of its ends', one record per
// adjacency entry of the graph in oriented form.
void ExpectRecordsOf(const std::string& folder,
                     const std::set<std::pair<uint32_t, uint32_t>>& entries) {
  const std::vector<uint8_t> colors = ReadArray<uint8_t>(folder + "/color_position.dat");
  const std::vector<Record> records = ReadRecords(folder + "/edge_info.dat");
  // Equal sizes here and equal sets at the end together mean that each entry occurs exactly once;
  // the set alone would hide a repeated record. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  ASSERT_EQ(records.size(), entries.size());
  std::set<std::pair<uint32_t, uint32_t>> seen;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    // Both ends must be valid indices before the colours are looked up on the next line.
    ASSERT_LT(std::max(r.source, r.target), colors.size());
    EXPECT_EQ(r.color, std::min(colors[r.source], colors[r.target])) << i;
    if (i > 0) {
      // Equal neighbours are allowed: the order of records within one colour is left open.
      EXPECT_LE(records[i - 1].color, r.color) << i;
    }
    seen.emplace(r.source, r.target);
  }
  // The pairs are compared as (source, target), so an edge stored the other way round fails too.
  EXPECT_EQ(seen, entries);
}

TEST(DrawingInfo, TinyGraphGivesTheExpectedFolder) {
  TempDir dir;
  // The order lists node ids by position, while the files of the drawing are indexed by node id.
  // Node 4 comes first here and gets colour 0, node 0 comes last and gets the highest, 63, so the
  // colour array starts with its largest value.
  WriteArray<uint64_t>(dir / "degen_order.dat", {4, 3, 2, 1, 0});
  const RunResult run = DrawingInfo(Fixture("tiny.el"), dir.path(), dir / "drawing");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.ErrLines(), Lines{});
  // After the reader's own lines.
  const Lines progress = run.Progress();
  // Fewer than six lines would put end() - 6 before the start of the vector.
  ASSERT_GE(progress.size(), 6u);
  EXPECT_EQ(Lines(progress.end() - 6, progress.end()),
            (Lines{"Computing node positions: 5", "Computing image boundaries: 5",
                   "Converting coordinates: 5", "Computing edge info positions: 6",
                   "Sorting edges: 1", "Saving data: 5"}));
  EXPECT_EQ(ReadArray<uint64_t>(dir / "drawing/n.dat"), std::vector<uint64_t>{5});
  // Computed independently from the generator's first twenty outputs.
  EXPECT_EQ(ReadArray<int32_t>(dir / "drawing/xs.dat"),
            (std::vector<int32_t>{313, 2061, 1801, 98, 2021}));
  EXPECT_EQ(ReadArray<int32_t>(dir / "drawing/ys.dat"),
            (std::vector<int32_t>{2061, 1267, 98, 1791, 1983}));
  EXPECT_EQ(ReadArray<uint8_t>(dir / "drawing/color_position.dat"),
            (std::vector<uint8_t>{63, 15, 3, 0, 0}));
  // With colours 63, 15, 3, 0, 0 the smaller end gives edge 0-1 colour 15, edges 0-2 and 1-2
  // colour 3, and the three others colour 0. The file therefore has to hold three records of 0,
  // two of 3 and one of 15, in that order.
  ExpectRecordsOf(dir / "drawing", {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}, {3, 4}});
}
TEST(DrawingInfo, TwoRunsGiveIdenticalFilesWithinTheMarginedSquare) {
  TempDir dir;
  WritePath(dir, 1000);
  // The parents of the second folder do not exist yet, so this run also has to create the levels
  // in between.
  const std::vector<std::string> folders = {dir / "first", dir / "new/levels/second"};
  for (const std::string& folder : folders) {
    const RunResult run = DrawingInfo(dir / "path.el", dir.path(), folder);
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  // The contents are compared inside EXPECT_TRUE, so a mismatch names the file; EXPECT_EQ would
  // print the binary bytes of both.
  for (const char* file : {"/n.dat", "/xs.dat", "/ys.dat", "/color_position.dat", "/edge_info.dat"})
    EXPECT_TRUE(ReadFile(folders[0] + file) == ReadFile(folders[1] + file)) << file;

  for (const char* axis : {"/xs.dat", "/ys.dat"}) {
    const std::vector<int32_t> values = ReadArray<int32_t>(folders[0] + axis);
    ASSERT_EQ(values.size(), 1000u);
    // Equality, not a bound: the outermost nodes must land exactly on 98 and 2061, so the layout
    // fills the square on both axes as well as staying inside it.
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), 98) << axis;
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 2061) << axis;
  }
  const std::vector<uint64_t> order = ReadArray<uint64_t>(dir / "degen_order.dat");
  const std::vector<uint8_t> colors = ReadArray<uint8_t>(folders[0] + "/color_position.dat");
  // The colour follows the position in the order, not the id: the first node of the shuffled order
  // gets 0, the last of the 1000 gets 253, and 255 must not occur at all.
  EXPECT_EQ(colors[order.front()], 0);
  EXPECT_EQ(colors[order.back()], 253);
  EXPECT_EQ(std::count(colors.begin(), colors.end(), 255), 0);
  std::set<std::pair<uint32_t, uint32_t>> entries;
  // Each edge of the path is expected once, from the smaller id to the larger: 999 entries for
  // 1000 nodes.
  for (uint32_t i = 0; i + 1 < 1000; ++i) entries.emplace(i, i + 1);
  ExpectRecordsOf(folders[0], entries);
}

TEST(DrawingInfo, TwoNodesGetColourPositionsZeroAndSeven) {
  TempDir dir;
  WriteFile(dir / "pair.el", "0 1\n");
  // Node 1 is first in the order and gets 0, node 0 is second and gets 7; indexed by id, that
  // reads {7, 0}.
  WriteArray<uint64_t>(dir / "degen_order.dat", {1, 0});
  ASSERT_EQ(DrawingInfo(dir / "pair.el", dir.path(), dir / "drawing").exit_code, 0);
  EXPECT_EQ(ReadArray<uint8_t>(dir / "drawing/color_position.dat"), (std::vector<uint8_t>{7, 0}));
  ExpectRecordsOf(dir / "drawing", {{0, 1}});
}

TEST(DrawingInfo, WithoutSaveEveryPhaseRunsAndNothingIsWritten) {
  TempDir dir;
  WriteArray<uint64_t>(dir / "degen_order.dat", {4, 3, 2, 1, 0});
  const RunResult run = DrawingInfo(Fixture("tiny.el"), dir.path(), "");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Lines progress = run.Progress();
  // Sorting is the last phase reported, so no saving line may follow it.
  EXPECT_EQ(progress.back(), "Sorting edges: 1");
  EXPECT_EQ(std::count(progress.begin(), progress.end(), "Converting coordinates: 5"), 1);
  // The degeneracy folder is the one place known to this run where stray output could land: its
  // order must still have five entries, and no n.dat may appear beside it.
  EXPECT_EQ(ReadArray<uint64_t>(dir / "degen_order.dat").size(), 5u);
  EXPECT_FALSE(FileExists(dir / "n.dat"));
}

// An empty el file is a graph of one node without edges: the node sits on
// both centre lines, and the record file is empty.
TEST(DrawingInfo, SingleNodeWithoutEdgesSitsInTheCentre) {
  TempDir dir;
  WriteFile(dir / "empty.el", "");
  // One entry, because the order needs as many entries as the graph has nodes, and the empty file
  // counts as one node.
  WriteArray<uint64_t>(dir / "degen_order.dat", {0});
  const RunResult run = DrawingInfo(dir / "empty.el", dir.path(), dir / "drawing");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadArray<uint64_t>(dir / "drawing/n.dat"), std::vector<uint64_t>{1});
  // A single point has no extent to stretch over 98 to 2061, so it takes the middle of that range
  // instead of an end.
  EXPECT_EQ(ReadArray<int32_t>(dir / "drawing/xs.dat"), std::vector<int32_t>{1080});
  EXPECT_EQ(ReadArray<int32_t>(dir / "drawing/ys.dat"), std::vector<int32_t>{1080});
  EXPECT_EQ(ReadArray<uint8_t>(dir / "drawing/color_position.dat"), std::vector<uint8_t>{0});
  EXPECT_EQ(ReadFile(dir / "drawing/edge_info.dat"), "");
}

// The cases break different rules: 32 bytes are whole entries but only four of the five needed;
// entry 2, counted from 0, names 5 where the largest id is 4; 41 bytes are five entries of 8 and
// one byte over; and a file of no bytes cannot be mapped.
TEST(DrawingInfo, RefusesDegeneracyFilesThatDoNotFitTheGraph) {
  TempDir dir;
  const std::string order = dir / "degen_order.dat";
  const struct {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"fewer entries than nodes", ArrayBytes<uint64_t>({4, 3, 2, 1}),
       "Data file too short: " + order + " holds 4 entries for 5 nodes"},
      {"an id not below the node count", ArrayBytes<uint64_t>({4, 3, 5, 1, 0}),
       "Node id out of range: entry 2 of " + order + " names node 5, not below 5"},
      {"a partial element", std::string(41, '\0'),
       "size_ % sizeof(T) == 0\n" + order +
           ": 41 bytes, not a whole number of 8-byte entries; the file is cut short or of another "
           "kind, write it again or name the right one"},
      {"an empty file", "",
       "data_ != MAP_FAILED\n" + order + ": the file is empty; name the file that holds the data"},
  };
  for (const auto& c : cases) {
    WriteFile(order, c.bytes);
    const RunResult run = DrawingInfo(Fixture("tiny.el"), dir.path(), dir / "drawing");
    EXPECT_NE(run.exit_code, 0) << c.what;
    EXPECT_EQ(run.ErrLines(), MessageLines(c.message)) << c.what;
    // The order has to be refused before the drawing folder is created. The cases share one path,
    // so a folder left behind by one of them would make the later ones fail as well.
    EXPECT_FALSE(FileExists(dir / "drawing")) << c.what;
  }
  const RunResult missing = DrawingInfo(Fixture("tiny.el"), dir / "nowhere", "");
  EXPECT_EQ(missing.ErrLines(),
            (Lines{"No such file or directory: stat(filename.c_str(), &st) == 0",
                   dir / "nowhere/degen_order.dat: there is no such file; check the name and the "
                         "folder it is in"}));
}

TEST(DrawingInfo, FolderThatCannotBeCreatedIsNamed) {
  TempDir dir;
  WriteArray<uint64_t>(dir / "degen_order.dat", {4, 3, 2, 1, 0});
  // A plain file stands where a parent folder is needed, so creating the folder fails whatever the
  // user's permissions are, even for root.
  WriteFile(dir / "file", "");
  const RunResult run = DrawingInfo(Fixture("tiny.el"), dir.path(), dir / "file/drawing");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(run.ErrLines(), Lines{"Not a directory: create folder " + dir / "file/drawing"});
}

TEST(DrawingInfo, OptionsAndTheirHelp) {
  const RunResult missing = RunSgraph({"drawing_info", "-i", Fixture("tiny.el")});
  EXPECT_EQ(missing.exit_code, 106);
  EXPECT_EQ(missing.err, "--degeneracy is required\nRun with --help for more information.\n");
  // Help succeeds although the required options are absent, and its text goes to standard output,
  // while the complaint above goes to standard error.
  const RunResult help = RunSgraph({"drawing_info", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* text :
       {"Produces info for drawing the given graph", "-d,--degeneracy TEXT REQUIRED",
        "Folder where the degeneracy info has been saved", "--save TEXT",
        "Folder where the drawing info will be saved"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

}  // namespace

namespace {

// A random graph's drawing folder at one thread and at three: the same files
// and progress lines.
TEST(DrawingInfo, FoldersAreTheSameAtOneThreadAndAtThree) {
  TempDir dir;
  std::mt19937 random(22);
  std::string text;
  for (int k = 0; k < 100000; ++k)
    text += std::to_string(random() % 40000) + " " + std::to_string(random() % 40000) + "\n";
  WriteFile(dir / "g.el", text);
  // Here the program's own degeneracy command writes the order. It runs once and both drawings
  // read its folder, so a difference between them can only come from drawing_info.
  ASSERT_EQ(RunSgraph({"degeneracy", dir / "g.el", "-s", dir / "degeneracy"}).exit_code, 0);
  std::vector<RunResult> runs;
  // The loop variable is a std::string and not a const char*, since "drawing" + threads below
  // needs one to join the two.
  for (const std::string threads : {"1", "3"}) {
    runs.push_back(RunSgraph({"-t", threads, "drawing_info", "-i", dir / "g.el", "-d",
                              dir / "degeneracy", "--save", dir / ("drawing" + threads)}));
    ASSERT_EQ(runs.back().exit_code, 0) << runs.back().err;
  }
  // The progress lines carry counts, and these may not depend on how the work was split between
  // threads.
  EXPECT_EQ(runs[0].Progress(), runs[1].Progress());
  for (const char* file : {"/n.dat", "/xs.dat", "/ys.dat", "/color_position.dat", "/edge_info.dat"})
    EXPECT_TRUE(ReadFile(dir / "drawing1" + file) == ReadFile(dir / "drawing3" + file)) << file;
}

// Two ids of the order that name no node: the first is refused at every
// thread count.
TEST(DrawingInfo, TheFirstBadOrderEntryIsNamedAtEveryThreadCount) {
  TempDir dir;
  WritePath(dir, 100000);
  std::vector<uint64_t> order = ReadArray<uint64_t>(dir / "degen_order.dat");
  // Valid ids end at 99999, so 100000 is the smallest that is refused. The length stays right,
  // which leaves the range check to fail, and the message must name entry 70000 even if a thread
  // meets entry 90000 first.
  order[70000] = 100000;
  order[90000] = 100007;
  WriteArray(dir / "degen_order.dat", order);
  for (const std::string threads : {"1", "3"}) {
    const RunResult run = RunSgraph({"-t", threads, "drawing_info", "-i", dir / "path.el", "-d",
                                     dir.path(), "--save", dir / "drawing"});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.ErrLines(),
              Lines{"Node id out of range: entry 70000 of " + dir / "degen_order.dat" +
                    " names node 100000, not below 100000"})
        << threads;
  }
}

}  // namespace
