// drawing: pictures rendered from drawing and degeneracy folders that the
// tests write themselves, pixel by pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "data_files.h"
#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;
using Pixel = std::tuple<int, int, int>;

// The canvas starts out in this colour, so a pixel still equal to it was touched by no node and no
// edge.
const Pixel kWhite{255, 255, 255};
const Pixel kHighlight{189, 0, 162};
// The header is 17 bytes long, 3 for the format line, 10 for the sizes and 4 for the maximum; At,
// Draw and the white picture test all rely on that length.
const std::string kHeader = "P6\n2160 2160\n255\n";
// 17 header bytes and 2160 * 2160 * 3 = 13996800 bytes of pixels.
constexpr size_t kPictureBytes = 13996817;

// Mixes two end colours linearly by colour position, with integer division that rounds down.
// Position 0 gives {0, 4, 40} and 255 gives {0, 79, 146}; position 200 gives green 16020 / 255 =
// 62 and blue 31400 / 255 = 123.
Pixel Palette(int c) {
  return {0, (c * 79 + (255 - c) * 4) / 255, (c * 146 + (255 - c) * 40) / 255};
}

// Lays color over old with weight out of 255, channel by channel, rounding down each time. Weight
// 16 of red 189 over white gives (255 * 239 + 189 * 16) / 255 = 250. As every step rounds, several
// blends must be repeated in the order in which the program makes them.
Pixel Blend(Pixel old, Pixel color, int weight) {
  const auto channel = [weight](int o, int k) { return (o * (255 - weight) + k * weight) / 255; };
  return {channel(std::get<0>(old), std::get<0>(color)),
          channel(std::get<1>(old), std::get<1>(color)),
          channel(std::get<2>(old), std::get<2>(color))};
}

// Canvas row x, column y of a PPM picture.
Pixel At(const std::string& picture, int x, int y) {
  // x picks the row and y the column, so x is multiplied by the width. The sum is taken in size_t,
  // and the pixel must lie on the canvas, as nothing here checks the range.
  const size_t offset = 17 + (size_t(x) * 2160 + y) * 3;
  // A plain char may be signed, and then a white byte would come out as -1 instead of 255.
  return {static_cast<unsigned char>(picture[offset]),
          static_cast<unsigned char>(picture[offset + 1]),
          static_cast<unsigned char>(picture[offset + 2])};
}

// A drawing folder and the degeneracy folder beside it, under one TempDir.
struct Folders {
  // The arrays are indexed by node id, xs holding rows and ys columns. They need equal lengths for
  // a valid folder, since the node count is taken from xs alone.
  std::vector<int32_t> xs, ys;
  std::vector<uint8_t> colors;
  std::vector<Record> records;
  // order lists node ids, the first to be erased at the front; cores decides, together with the
  // threshold, how many nodes are candidates for erasing.
  std::vector<uint64_t> order, cores;

  // Writes whatever the fields hold without checking that they fit together, so a test can store a
  // mismatched folder or overwrite single files afterwards.
  void Write(const TempDir& dir) const {
    std::filesystem::create_directories(dir / "drawing");
    std::filesystem::create_directories(dir / "degeneracy");
    WriteArray<uint64_t>(dir / "drawing/n.dat", {xs.size()});
    WriteArray(dir / "drawing/xs.dat", xs);
    WriteArray(dir / "drawing/ys.dat", ys);
    WriteArray(dir / "drawing/color_position.dat", colors);
    // Records go through RecordBytes and not WriteArray because one takes 9 bytes in the file, a
    // size that the refusal test below spells out.
    WriteFile(dir / "drawing/edge_info.dat", RecordBytes(records));
    WriteArray(dir / "degeneracy/degen_order.dat", order);
    WriteArray(dir / "degeneracy/kcoresize.dat", cores);
  }
};

std::vector<std::string> DrawArgs(const TempDir& dir, const std::string& output) {
  return {"drawing", "-d", dir / "degeneracy", "--drawing", dir / "drawing", "--output", output};
}

// Runs drawing into dir/picture.ppm and returns the picture's bytes.
std::string Draw(const TempDir& dir, const std::vector<std::string>& options,
                 RunResult* run_out = nullptr) {
  // The options of the caller come after the required ones, so they must not name --output again:
  // a second one is refused, as the option test shows.
  std::vector<std::string> args = DrawArgs(dir, dir / "picture.ppm");
  args.insert(args.end(), options.begin(), options.end());
  const RunResult run = RunSgraph(args);
  // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void. A
  // failed run is therefore reported here and the function still returns what it read.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  if (run_out != nullptr) *run_out = run;
  const std::string picture = ReadFile(dir / "picture.ppm");
  EXPECT_EQ(picture.size(), kPictureBytes);
  EXPECT_EQ(picture.substr(0, 17), kHeader);
  return picture;
}

// Each pair of nodes sits in a row of its own, 100 rows from the next, so that one rule can be
// read off without paint from another. Normal nodes come first, then normal edges, highlighted
// nodes and highlighted edges, and the expected blends follow that order.
TEST(Drawing, EachPaintingRuleGivesItsPixels) {
  TempDir dir;
  // Node id: position, colour position; H marks highlighted, E erased.
  Folders folders;
  const struct {
    int32_t x, y;
    uint8_t color;
  } nodes[] = {
      {100, 100, 255},                   // 0: alone
      {200, 200, 200}, {200, 220, 200},  // 1, 2: a normal edge of record colour 0
      {300, 300, 0},   {300, 320, 0},    // 3 H, 4 H: a highlighted edge
      {400, 400, 0},                     // 5 H: alone
      {500, 500, 0},   {500, 520, 0},    // 6 H, 7: a normal edge
      {600, 600, 0},   {600, 620, 0},    // 8 E, 9
      {700, 700, 0},   {700, 720, 0},    // 10 H E, 11 H
      {-100, 50, 0},   {50, 50, 128},    // 12 off the canvas, 13
  };
  for (const auto& node : nodes) {
    folders.xs.push_back(node.x);
    folders.ys.push_back(node.y);
    folders.colors.push_back(node.color);
  }
  // Source, target and record colour. The record colour is 0 throughout while nodes 1 and 2 have
  // position 200, which shows that an edge takes its colour from the record and not from its ends.
  folders.records = {{1, 2, 0}, {3, 4, 0}, {6, 7, 0}, {8, 9, 0}, {10, 11, 0}, {12, 13, 0}};
  // Nodes 8 and 10 lead the order, and cores holds two zeros. With threshold 0 and fraction 1 that
  // makes two candidates, both erased.
  folders.order = {8, 10, 0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13};
  folders.cores = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  folders.Write(dir);
  // 99999 is no node and is passed over, while the word ends the list, so the 7 after it has no
  // effect. That leaves 3, 4, 5, 6, 10 and 11, of which 10 is erased.
  WriteFile(dir / "highlight.txt", "3 4 5 6\n10 11 99999 word 7\n");

  RunResult run;
  const std::string picture =
      Draw(dir,
           {"--highlight", dir / "highlight.txt", "--nodes-output", dir / "nodes.txt",
            "--degen-thresh", "0", "--fraction-to-delete", "1"},
           &run);
  EXPECT_EQ(run.out, "");
  // Of 14 nodes 2 are erased, 5 are highlighted (3, 4, 5, 6, 11) and 7 are normal, node 12 off the
  // canvas among them. The normal edges are 1-2, 6-7 and 12-13; 8-9 and 10-11 are dropped with
  // their erased ends, and only 3-4 has both ends highlighted.
  EXPECT_EQ(run.Progress(), (Lines{"Erasing nodes: 2", "Drawing normal nodes: 7",
                                   "Drawing normal edges: 3", "Drawing highlighted nodes: 5",
                                   "Drawing highlighted edges: 1", "Writing pixels: 0"}));
  // The saved count is that of the nodes left after erasing, 14 - 2, whether or not they lie on
  // the canvas.
  EXPECT_EQ(ReadFile(dir / "nodes.txt"), "12\n");

  const Pixel edge_on_white = Blend(kWhite, Palette(0), 16);
  const Pixel highlighted_node = Blend(kWhite, kHighlight, 1);
  // Literal values pin the helpers themselves; without them a mistake in Blend or Palette could
  // move the expected pixels along with it. Blue, for one, is (255 * 239 + 40 * 16) / 255 = 241.
  EXPECT_EQ(edge_on_white, (Pixel{239, 239, 241}));
  EXPECT_EQ(highlighted_node, (Pixel{254, 254, 254}));
  // Where paints overlap, the expected value nests the blends from the inside out. A normal node
  // replaces what is below it, a highlighted node blends with weight 1 and an edge with weight 16,
  // both end pixels included.
  const struct {
    const char* what;
    int x, y;
    Pixel expected;
  } cases[] = {
      {"nothing drawn", 1000, 1000, kWhite},
      {"corner", 2159, 2159, kWhite},
      {"normal node", 100, 100, Palette(255)},
      {"normal node of colour position 255", 100, 100, Pixel{0, 79, 146}},
      {"normal edge in the record's colour", 200, 210, edge_on_white},
      {"edge end over its node", 200, 200, Blend(Palette(200), Palette(0), 16)},
      {"pixel past the edge's end", 200, 221, kWhite},
      {"highlighted edge", 300, 310, Pixel{250, 239, 249}},
      {"highlighted edge end over its node", 300, 300, Blend(highlighted_node, kHighlight, 16)},
      {"highlighted node", 400, 400, Pixel{254, 254, 254}},
      {"highlighted to normal: a normal edge", 500, 510, edge_on_white},
      {"highlighted node over a normal edge end", 500, 500, Blend(edge_on_white, kHighlight, 1)},
      {"erased node", 600, 600, kWhite},
      {"edge to an erased node", 600, 610, kWhite},
      {"kept end of that edge", 600, 620, Palette(0)},
      {"erased highlighted node", 700, 700, kWhite},
      {"highlighted edge to an erased node", 700, 710, kWhite},
      {"kept highlighted end", 700, 720, highlighted_node},
      {"node 7, listed after the word, stays normal", 500, 520, Palette(0)},
      {"line from off the canvas, first row", 0, 50, edge_on_white},
      {"line from off the canvas, last row before the node", 49, 50, edge_on_white},
      {"line end on its node", 50, 50, Blend(Palette(128), Palette(0), 16)},
      {"beside that line", 51, 50, kWhite},
  };
  for (const auto& c : cases) EXPECT_EQ(At(picture, c.x, c.y), c.expected) << c.what;
}
// Eight lone nodes of colour position 255 in row 100; node i at column
// 100 + 10 i. The degeneracy order runs from node 7 down to node 0.
Folders Row(std::vector<uint64_t> cores) {
  // There are no records, so edge_info.dat is written empty. The drawing accepts that, unlike an
  // empty coordinate file.
  Folders folders;
  for (int32_t i = 0; i < 8; ++i) {
    folders.xs.push_back(100);
    folders.ys.push_back(100 + 10 * i);
    folders.colors.push_back(255);
    folders.order.push_back(7 - i);
  }
  folders.cores = std::move(cores);
  return folders;
}

// The number erased is the fraction times the candidates, a half counting as a whole node, and at
// most the node count. A core value equal to the threshold makes a candidate too, so threshold 0
// selects the zeros.
TEST(Drawing, ErasesTheFirstShareOfTheCandidates) {
  // Five zeros: fraction 0.5 gives 2.5 and erases 3, fraction 2 gives 10 and is held at the 8
  // nodes there are. Threshold 1 takes in the two ones as well, and half of 7 is 3.5, which erases
  // 4.
  const std::vector<uint64_t> five_candidates = {0, 0, 0, 0, 0, 1, 1, 2};
  // Fraction 2 of three candidates erases 6, so the erasing runs on past the candidates into the
  // rest of the order.
  const std::vector<uint64_t> three_candidates = {0, 0, 0, 1, 1, 1, 1, 2};
  const struct {
    const char* what;
    std::vector<uint64_t> cores;
    std::vector<std::string> options;
    int erased;
  } cases[] = {
      {"defaults", five_candidates, {}, 0},
      {"fraction 0.5 of 5", five_candidates, {"--fraction-to-delete", "0.5"}, 3},
      {"fraction 1", five_candidates, {"--fraction-to-delete", "1"}, 5},
      {"fraction 2, at most n", five_candidates, {"--fraction-to-delete", "2"}, 8},
      {"fraction 2 of 3", three_candidates, {"--fraction-to-delete", "2"}, 6},
      {"threshold 1, fraction 0.5 of 7",
       five_candidates,
       {"--degen-thresh", "1", "--fraction-to-delete", "0.5"},
       4},
      {"threshold above every core",
       five_candidates,
       {"--degen-thresh", "5", "--fraction-to-delete", "1"},
       8},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Row(c.cores).Write(dir);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--nodes-output", dir / "nodes.txt"});
    RunResult run;
    const std::string picture = Draw(dir, options, &run);
    // The erasing line comes first in the progress and is there even when nothing is erased, as in
    // the case of the defaults.
    EXPECT_EQ(run.Progress().front(), "Erasing nodes: " + std::to_string(c.erased)) << c.what;
    EXPECT_EQ(ReadFile(dir / "nodes.txt"), std::to_string(8 - c.erased) + "\n") << c.what;
    // Position p of the order is node 7 - p.
    for (int node = 0; node < 8; ++node)
      EXPECT_EQ(At(picture, 100, 100 + 10 * node), 7 - node < c.erased ? kWhite : Palette(255))
          << c.what << ", node " << node;
  }
}

// Neither an empty highlight file nor a missing one is an error: Draw expects exit status 0 in
// every case, and the nodes then all stay normal.
TEST(Drawing, HighlightFileListsIdsUpToTheFirstWord) {
  const struct {
    const char* what;
    const char* text;  // null: no such file
    std::vector<int> highlighted;
  } cases[] = {
      {"ids, an id that is no node, then a word", "1 99 2 word 3\n", {1, 2}},
      {"white space of any kind", "\t2\n\n 0 ", {0, 2}},
      {"empty file", "", {}},
      {"missing file", nullptr, {}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Row({0, 0, 0, 0, 0, 0, 0, 0}).Write(dir);
    if (c.text != nullptr) WriteFile(dir / "highlight.txt", c.text);
    const std::string picture = Draw(dir, {"--highlight", dir / "highlight.txt"});
    for (int node = 0; node < 8; ++node) {
      const bool lit = std::count(c.highlighted.begin(), c.highlighted.end(), node) > 0;
      // A highlighted node is blended onto bare white, giving 254 in each channel. Had it been
      // painted as a normal node first, the colour of position 255 would show through.
      const Pixel expected = lit ? Pixel{254, 254, 254} : Palette(255);
      EXPECT_EQ(At(picture, 100, 100 + 10 * node), expected) << c.what << ", node " << node;
    }
  }
}

// The format follows from the output name, and an upper-case suffix counts as well. Draw can't be
// used here because it checks for the PPM size and header.
TEST(Drawing, PngNameInAnyCaseGivesAPng) {
  TempDir dir;
  Row({0, 0, 0, 0, 0, 0, 0, 0}).Write(dir);
  const RunResult run = RunSgraph(DrawArgs(dir, dir / "picture.PNG"));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.Progress().back(), "Writing pixels: 0");
  const std::string png = ReadFile(dir / "picture.PNG");
  // Signature, then the header chunk: 2160 x 2160, 8 bits, RGB.
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The length 18 must be given, as the text holds zero bytes that would otherwise end it. It
  // covers the chunk length 13, the chunk name, two 4-byte sizes of 0x870 = 2160, the depth and
  // the colour type.
  EXPECT_EQ(png.substr(8, 18), std::string("\0\0\0\x0dIHDR\0\0\x08\x70\0\0\x08\x70\x08\x02", 18));
}

// Every case starts from a valid folder of three nodes and replaces a single file, so the message
// can only stem from that file. Ids must lie below the node count, which makes 3 the smallest bad
// one.
TEST(Drawing, RefusesFoldersThatDoNotFitTheNodeCount) {
  const struct {
    const char* what;
    const char* file;
    std::string bytes;
    std::string message;  // "@" stands for the file's path
  } cases[] = {
      {"short x coordinates", "drawing/xs.dat", ArrayBytes<int32_t>({1, 2}),
       "Data file too short: @ holds 2 entries for 3 nodes"},
      {"short y coordinates", "drawing/ys.dat", ArrayBytes<int32_t>({1}),
       "Data file too short: @ holds 1 entries for 3 nodes"},
      {"short colour positions", "drawing/color_position.dat", "\x01\x02",
       "Data file too short: @ holds 2 entries for 3 nodes"},
      {"short core values", "degeneracy/kcoresize.dat", ArrayBytes<uint64_t>({0, 0}),
       "Data file too short: @ holds 2 entries for 3 nodes"},
      {"short order", "degeneracy/degen_order.dat", ArrayBytes<uint64_t>({0}),
       "Data file too short: @ holds 1 entries for 3 nodes"},
      {"order names no node", "degeneracy/degen_order.dat", ArrayBytes<uint64_t>({0, 3, 1}),
       "Node id out of range: entry 1 of @ names node 3, not below 3"},
      {"record target is no node", "drawing/edge_info.dat", RecordBytes({{0, 1, 0}, {1, 3, 0}}),
       "Node id out of range: record 1 of @ names node 3, not below 3"},
      {"record source is no node", "drawing/edge_info.dat", RecordBytes({{4000000000u, 1, 0}}),
       "Node id out of range: record 0 of @ names node 4000000000, not below 3"},
      {"node count no file can hold", "drawing/n.dat", ArrayBytes<uint64_t>({1ull << 40}),
       "Data file too short: $/degeneracy/kcoresize.dat holds 3 entries for 1099511627776 nodes"},
      {"partial node count", "drawing/n.dat", std::string(4, '\0'),
       "size_ % sizeof(T) == 0\n@: 4 bytes, not a whole number of 8-byte entries; the file is cut "
       "short or of another kind, write it again or name the right one"},
      {"partial coordinate", "drawing/ys.dat", std::string(13, '\0'),
       "size_ % sizeof(T) == 0\n@: 13 bytes, not a whole number of 4-byte entries; the file is cut "
       "short or of another kind, write it again or name the right one"},
      {"partial record", "drawing/edge_info.dat", std::string(10, '\0'),
       "size_ % sizeof(T) == 0\n@: 10 bytes, not a whole number of 9-byte entries; the file is cut "
       "short or of another kind, write it again or name the right one"},
      {"empty coordinates", "drawing/xs.dat", "",
       "data_ != MAP_FAILED\n@: the file is empty; name the file that holds the data"},
  };
  // A fresh folder for each case keeps the damaged file of one case out of the next.
  for (const auto& c : cases) {
    TempDir dir;
    Folders folders = Row({0, 0, 0});
    // Row makes eight nodes, so all arrays but cores are cut to three. The order is replaced and
    // not cut, because its first entries 7, 6 and 5 would name no node here.
    folders.xs.resize(3), folders.ys.resize(3), folders.colors.resize(3), folders.order = {2, 1, 0};
    folders.Write(dir);
    WriteFile(dir / c.file, c.bytes);
    std::vector<std::string> args = DrawArgs(dir, dir / "picture.ppm");
    args.insert(args.end(), {"--nodes-output", dir / "nodes.txt"});
    const RunResult run = RunSgraph(args);
    std::string message = c.message;
    // Messages hold at most one mark, so replacing the first is enough. The dollar sign serves the
    // huge node count, where the file named in the message is not the one that was replaced.
    if (message.find('@') != std::string::npos) message.replace(message.find('@'), 1, dir / c.file);
    if (message.find('$') != std::string::npos) message.replace(message.find('$'), 1, dir.path());
    EXPECT_NE(run.exit_code, 0) << c.what;
    EXPECT_EQ(run.ErrLines(), MessageLines(message)) << c.what;
    // Neither output exists, so the checks have to come before the first write. A check moved
    // behind the node count file would fail here.
    EXPECT_FALSE(FileExists(dir / "nodes.txt")) << c.what;
    EXPECT_FALSE(FileExists(dir / "picture.ppm")) << c.what;
  }
  // A missing record file is refused, whereas an empty one stands for no edges.
  TempDir dir;
  Row({0, 0, 0, 0, 0, 0, 0, 0}).Write(dir);
  std::filesystem::remove(dir / "drawing/edge_info.dat");
  EXPECT_EQ(RunSgraph(DrawArgs(dir, dir / "picture.ppm")).ErrLines(),
            (Lines{"No such file or directory: stat(filename.c_str(), &st) == 0",
                   dir / "drawing/edge_info.dat: there is no such file; check the name and the "
                         "folder it is in"}));
}

// A node count of 0 draws nothing; files with surplus entries still map.
TEST(Drawing, NoNodesGiveAWhitePicture) {
  TempDir dir;
  Folders folders = Row({0});
  // One entry stays in each array because an empty coordinate file is refused before anything is
  // drawn.
  folders.xs.resize(1), folders.ys.resize(1), folders.colors.resize(1), folders.order = {0};
  folders.Write(dir);
  // This has to follow Write, which stores the length of xs, here 1, as the node count.
  WriteArray<uint64_t>(dir / "drawing/n.dat", {0});
  const std::string picture = Draw(dir, {"--nodes-output", dir / "nodes.txt"});
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of 14 million bytes.
  EXPECT_TRUE(picture.substr(17) == std::string(kPictureBytes - 17, '\xff'));
  EXPECT_EQ(ReadFile(dir / "nodes.txt"), "0\n");
}

// drawing_info's folder drawn: a graph of one node and no edges (an empty
// record file), and the tiny graph with its nodes under their edges' ends.
TEST(Drawing, DrawsTheFoldersOfDrawingInfo) {
  {
    TempDir dir;
    WriteFile(dir / "empty.el", "");
    std::filesystem::create_directories(dir / "degeneracy");
    // The degeneracy files are written by hand, and drawing_info gets the same folder as the
    // drawing after it.
    WriteArray<uint64_t>(dir / "degeneracy/degen_order.dat", {0});
    WriteArray<uint64_t>(dir / "degeneracy/kcoresize.dat", {0});
    const RunResult layout = RunSgraph({"drawing_info", "-i", dir / "empty.el", "-d",
                                        dir / "degeneracy", "--save", dir / "drawing"});
    ASSERT_EQ(layout.exit_code, 0) << layout.err;
    RunResult run;
    const std::string picture = Draw(dir, {}, &run);
    // A single node lands in the middle of the canvas, 2160 / 2 = 1080 both ways.
    EXPECT_EQ(At(picture, 1080, 1080), Palette(0));
    // Index 2 is the third phase, after the erasing and the normal nodes; its line appears with a
    // count of 0 even without records.
    EXPECT_EQ(run.Progress()[2], "Drawing normal edges: 0");
  }
  TempDir dir;
  std::filesystem::create_directories(dir / "degeneracy");
  WriteArray<uint64_t>(dir / "degeneracy/degen_order.dat", {4, 3, 2, 1, 0});
  WriteArray<uint64_t>(dir / "degeneracy/kcoresize.dat", {1, 2, 2, 2, 2});
  const RunResult layout = RunSgraph({"drawing_info", "-i", Fixture("tiny.el"), "-d",
                                      dir / "degeneracy", "--save", dir / "drawing"});
  ASSERT_EQ(layout.exit_code, 0) << layout.err;
  const std::string picture = Draw(dir, {});
  // The positions are read back from the folder, so the test depends on the colours and not on
  // where the layout puts a node.
  const std::vector<int32_t> xs = ReadArray<int32_t>(dir / "drawing/xs.dat");
  const std::vector<int32_t> ys = ReadArray<int32_t>(dir / "drawing/ys.dat");
  // Node 4 (colour position 0) is the end of one edge of colour 0; node 0
  // (63) of edges of colours 3 and 15, blended in that order.
  EXPECT_EQ(At(picture, xs[4], ys[4]), Blend(Palette(0), Palette(0), 16));
  // Green goes from 22 to 20 to 19 and blue from 66 to 64 to 62, giving {0, 19, 62}.
  EXPECT_EQ(At(picture, xs[0], ys[0]), Blend(Blend(Palette(63), Palette(3), 16), Palette(15), 16));
}

// The node count is written before the picture, so a failure there leaves no picture behind.
TEST(Drawing, FailedWritesEndTheRun) {
  TempDir dir;
  Row({0, 0, 0, 0, 0, 0, 0, 0}).Write(dir);
  std::vector<std::string> args = DrawArgs(dir, dir / "picture.ppm");
  args.insert(args.end(), {"--nodes-output", dir / "missing/nodes.txt"});
  const RunResult nodes = RunSgraph(args);
  EXPECT_NE(nodes.exit_code, 0);
  EXPECT_EQ(nodes.ErrLines(), (Lines{"No such file or directory: outfile",
                                     dir / "missing/nodes.txt: its folder does not exist; create "
                                           "the folder or name a file in another one"}));
  EXPECT_FALSE(FileExists(dir / "picture.ppm"));
  for (const std::string name : {"full.ppm", "full.png"}) {
    // Opening /dev/full succeeds and every write to it fails for lack of space, so the error
    // arises in the writing itself. Both formats are tried, and each has to report it.
    ASSERT_EQ(symlink("/dev/full", (dir / name).c_str()), 0);
    const RunResult run = RunSgraph(DrawArgs(dir, dir / name));
    EXPECT_NE(run.exit_code, 0) << name;
    EXPECT_EQ(run.ErrLines(), Lines{"No space left on device: write to " + dir / name}) << name;
  }
}

// The folders named here need not exist: the arguments are refused before they are opened. 106
// stands for a missing option, 104 for a value that does not convert and 114 for a wrong number of
// values.
TEST(Drawing, OptionsAndTheirHelp) {
  TempDir dir;
  const struct {
    std::vector<std::string> args;
    std::string first_line;
    int exit_code;
  } cases[] = {
      {{"drawing", "--drawing", "x", "--output", "y"}, "--degeneracy is required", 106},
      {{"drawing", "-d", "x", "--output", "y"}, "--drawing is required", 106},
      {{"drawing", "-d", "x", "--drawing", "y"}, "--output is required", 106},
      {{"drawing", "-d", "x", "--drawing", "y", "--output", "z", "--degen-thresh", "ten"},
       "Could not convert: --degen-thresh = ten",
       104},
      {{"drawing", "-d", "x", "--drawing", "y", "--output", "z", "--degen-thresh", "-1"},
       "Could not convert: --degen-thresh = -1",
       104},
      {{"drawing", "-d", "x", "--drawing", "y", "--output", "z", "--fraction-to-delete", "half"},
       "Could not convert: --fraction-to-delete = half",
       104},
      {{"drawing", "-d", "x", "--drawing", "y", "--output", "z", "--output", "w"},
       "Expected exactly 1 arguments to --output, got 2",
       114},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.first_line;
    EXPECT_EQ(run.err, c.first_line + "\nRun with --help for more information.\n");
  }
  const RunResult help = RunSgraph({"drawing", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  // Only the presence of each text is checked, so the order and layout of the help may change
  // freely.
  for (const char* text :
       {"Produces a drawing of the given graph", "--highlight TEXT",
        "File containing the nodes that should be highlighted", "--nodes-output TEXT",
        "Where the number of nodes in this frame is saved", "--degen-thresh UINT",
        "Mark as to-be-deleted nodes with less then this degeneracy", "--fraction-to-delete FLOAT",
        "How many to-be-deleted nodes should actually be deleted", "-d,--degeneracy TEXT REQUIRED",
        "Folder where the degeneracy info has been saved", "--drawing TEXT REQUIRED",
        "Folder where the drawing info has been saved", "--output TEXT REQUIRED",
        "Where the produced image is saved"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

}  // namespace

namespace {

// An el text of uniform random pairs.
std::string RandomPairs(uint32_t nodes, uint32_t pairs, uint32_t seed) {
  // The standard fixes the numbers that mt19937 draws for a seed, but not those of its
  // distributions, hence the plain remainder. Self-loops and repeated pairs can occur.
  std::mt19937 random(seed);
  std::string text;
  for (uint32_t k = 0; k < pairs; ++k)
    text += std::to_string(random() % nodes) + " " + std::to_string(random() % nodes) + "\n";
  return text;
}

// A random graph's own folders drawn at one thread and at three, with nodes
// highlighted and erased: the same picture, messages and progress lines.
TEST(Drawing, PicturesAreTheSameAtOneThreadAndAtThree) {
  TempDir dir;
  WriteFile(dir / "g.el", RandomPairs(6000, 40000, 21));
  // The folders must be made in this order, because drawing_info reads the degeneracy folder and
  // the drawing reads both.
  ASSERT_EQ(RunSgraph({"degeneracy", dir / "g.el", "-s", dir / "degeneracy"}).exit_code, 0);
  ASSERT_EQ(RunSgraph({"drawing_info", "-i", dir / "g.el", "-d", dir / "degeneracy", "--save",
                       dir / "drawing"})
                .exit_code,
            0);
  std::string highlight;
  // Every seventh id from 0 to 5999, 858 in all, so the graph has highlighted and normal nodes
  // side by side.
  for (int i = 0; i < 6000; i += 7) highlight += std::to_string(i) + "\n";
  WriteFile(dir / "highlight.txt", highlight);
  const std::vector<std::string> option_sets[] = {
      {},
      {"--highlight", dir / "highlight.txt", "--degen-thresh", "9", "--fraction-to-delete", "0.5"},
  };
  for (const std::vector<std::string>& options : option_sets) {
    std::vector<RunResult> runs;
    std::vector<std::string> pictures;
    for (const std::string threads : {"1", "3"}) {
      // The thread option stands before the subcommand name, which is the first entry of DrawArgs.
      std::vector<std::string> args = {"-t", threads};
      for (const std::string& arg : DrawArgs(dir, dir / ("picture" + threads + ".ppm")))
        args.push_back(arg);
      args.insert(args.end(), options.begin(), options.end());
      runs.push_back(RunSgraph(args));
      ASSERT_EQ(runs.back().exit_code, 0) << runs.back().err;
      pictures.push_back(ReadFile(dir / ("picture" + threads + ".ppm")));
    }
    EXPECT_EQ(pictures[0].size(), kPictureBytes);
    EXPECT_TRUE(pictures[0] == pictures[1]) << options.size();
    EXPECT_EQ(runs[0].Progress(), runs[1].Progress());
    EXPECT_EQ(runs[0].ErrLines(), runs[1].ErrLines());
    // No paint colour has a channel of 255 and blending one onto white lowers every channel, so a
    // byte of 0xff past the header belongs to an untouched pixel. Some must be left, or the canvas
    // would be wholly covered.
    EXPECT_GT(std::count(pictures[0].begin() + 17, pictures[0].end(), '\xff'), 0);
  }
}

// The first record that names no node is the one refused, at every thread count.
TEST(Drawing, TheFirstBadRecordIsNamedAtEveryThreadCount) {
  TempDir dir;
  Folders folders = Row({0, 0, 0, 0, 0, 0, 0, 0});
  // Enough records to share out among threads. In three equal parts the bad ones would fall into
  // the second and the third, so a thread could meet 150000 before another reaches 90000.
  folders.records.assign(200000, Record{1, 2, 0});
  folders.records[90000] = {9, 1, 0};
  // Here the target is bad, and in record 90000 the source; 8 is the node count and so the first
  // id out of range.
  folders.records[150000] = {1, 8, 0};
  folders.Write(dir);
  for (const std::string threads : {"1", "3"}) {
    std::vector<std::string> args = {"-t", threads};
    for (const std::string& arg : DrawArgs(dir, dir / "picture.ppm")) args.push_back(arg);
    const RunResult run = RunSgraph(args);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.ErrLines(), Lines{"Node id out of range: record 90000 of " +
                                    dir / "drawing/edge_info.dat" + " names node 9, not below 8"})
        << threads;
  }
}

}  // namespace
