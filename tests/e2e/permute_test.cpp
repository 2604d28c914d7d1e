// permute through the executable: relabelling, the permutation file's checks
// and the refusals that leave no output behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;

// Packs the labels as the bytes a permutation file holds: 4 bytes a node in memory order, with no
// header, so entry i is the new id of node i. Labels({1, 0}) is 8 bytes.
std::string Labels(const std::vector<uint32_t>& labels) {
  return std::string(reinterpret_cast<const char*>(labels.data()), labels.size() * 4);
}

// Relabels the el text with the labels (written to a file) and returns the run.
RunResult Permute(const TempDir& dir, const std::string& el, const std::string& labels,
                  std::vector<std::string> options = {"-F", "el"}) {
  // The file is rewritten on each call, so one folder can serve several runs in a row. The graph
  // itself is not written: without -i it goes in as the second argument of RunSgraph.
  WriteFile(dir / "perm", labels);
  std::vector<std::string> args = {"permute", "-f", "el", "-p", dir / "perm"};
  // A caller's options replace the default pair rather than add to it. A caller that wants the el
  // text in run.out must pass -F el again beside its own options.
  args.insert(args.end(), options.begin(), options.end());
  return RunSgraph(args, el);
}

// Checks the whole output text, so the order of the edges counts as well as their ends. With the
// labels {9, 5, 7} the edge 0 1 becomes 9 5 and is written 5 9, and 1 2 becomes 5 7. The lines are
// then sorted, which puts 5 7 first.
TEST(Permute, RelabelsEveryEdgeAndWritesItSmallerLabelFirst) {
  const std::string tiny = ReadFile(Fixture("tiny.el"));
  const struct {
    const char* what;
    std::string el;
    // May be longer than the node count, and may give two nodes one label. With {0, 0, 1} the
    // triangle's edges become 0 0, 0 1 and 0 1: the loop is left out and the repeat is written
    // once.
    std::vector<uint32_t> labels;
    std::string out;
  } cases[] = {
      {"identity", tiny, {0, 1, 2, 3, 4}, tiny},
      // (i, x) becomes (4 - x, 4 - i).
      {"reversal", tiny, {4, 3, 2, 1, 0}, "0 1\n1 2\n1 3\n2 3\n2 4\n3 4\n"},
      {"labels beyond the node count", "0 1\n1 2\n", {9, 5, 7}, "5 7\n5 9\n"},
      {"labels after the last node are ignored", "0 1\n", {1, 0, 5}, "0 1\n"},
      {"merged ends become a self-loop, which el leaves out",
       "0 1\n1 2\n0 2\n",
       {0, 0, 1},
       "0 1\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunResult run = Permute(dir, c.el, Labels(c.labels));
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.what;
  }
}

// A file of 64-bit labels read without --u64: the labels are what its 32-bit
// words say, and one warning line, before the output, says what it looks like.
TEST(Permute, WarnsOfA64BitLabelFileReadWithout64BitLabels) {
  // The graph is a triangle because any order of the labels 0, 1 and 2 gives it back. The output
  // is then the same whichever width the labels are read in, and the cases differ in the warning
  // alone.
  const std::string triangle = "0 1\n0 2\n1 2\n";
  const struct {
    const char* what;
    // The file's content as 32-bit words. {2, 0, 1, 0, 0, 0} gives the nodes 2, 0, 1 when read by
    // 4 bytes, and 2, 1, 0 when read by 8 with the low half first. Six words are 24 bytes, 8 for
    // each of the 3 nodes; the seventh word of the last case breaks that size.
    std::vector<uint32_t> words;
    std::vector<std::string> options;
    bool warned;
  } cases[] = {
      {"8 bytes a node, high halves 0", {2, 0, 1, 0, 0, 0}, {}, true},
      {"the same with --u64", {2, 0, 1, 0, 0, 0}, {"--u64"}, false},
      {"8 bytes a node, a high half not 0", {0, 1, 2, 0, 0, 0}, {}, false},
      {"4 bytes a node", {2, 0, 1}, {}, false},
      {"more labels than 8 bytes a node", {2, 0, 1, 0, 0, 0, 7}, {}, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::vector<std::string> options = {"-o", dir / "out.el"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const RunResult run = Permute(dir, triangle, Labels(c.words), options);
    ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    // Every one of these relabellings maps the triangle onto itself.
    EXPECT_EQ(ReadFile(dir / "out.el"), triangle) << c.what;
    const std::string warning = "Warning: " + dir / "perm" +
                                " looks like 64-bit labels (8 bytes a node); use --u64 to read "
                                "them so";
    // The whole list is compared, so a case without a warning must print nothing but its progress,
    // which ErrLines leaves out.
    EXPECT_EQ(run.ErrLines(), c.warned ? Lines{warning} : Lines{}) << c.what;
    if (c.warned) {
      // The order can be seen only in the raw text, since ErrLines and Progress split the two
      // kinds of line apart.
      EXPECT_LT(run.err.find(warning), run.err.find("Outputting edges")) << c.what;
    }
  }
}

// The labels {0, 0, 1, 2, 3} merge nodes 0 and 1, so that every later count shrinks for a reason.
// The 6 edges become 0 0, 0 1, 0 1, 0 2, 1 2 and 2 3. Cleaning drops the repeat and leaves 5 over
// 4 nodes, and the writer leaves out the loop and puts out 4.
TEST(Permute, ProgressOfRelabellingCleaningAndWriting) {
  TempDir dir;
  const RunResult run = Permute(dir, ReadFile(Fixture("tiny.el")), Labels({0, 0, 1, 2, 3}));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.Progress(),
            (Lines{"Reading edges: 6", "Cleaning adj lists: 2", "Computing maximum node: 6",
                   "Copying edges: 6", "Computing degrees: 5", "Creating new edges: 6",
                   "Sorting and cleaning edges: 2", "Computing maximum node: 5", "Copying edges: 5",
                   "Computing degrees: 4", "Outputting edges: 4"}));
}

TEST(Permute, RefusalsLeaveNoOutputBehind) {
  const struct {
    const char* what;
    std::string labels;
    // The character @ stands for the path of the permutation file, which is not known here because
    // each case gets a folder of its own.
    std::string message;
    // Tells how far the run gets. The file's size is checked before the graph is read, while a
    // label count or a label value is refused only after reading edges has shown progress.
    bool graph_read;
  } cases[] = {
      {"size not a whole number of labels", std::string(10, '\0'),
       "size_ % sizeof(T) == 0\n@: 10 bytes, not a whole number of 4-byte entries; the file is cut "
       "short or of another kind, write it again or name the right one",
       false},
      {"empty file", "",
       "data_ != MAP_FAILED\n@: the file is empty; name the file that holds the data", false},
      {"fewer labels than nodes", Labels({0, 1}),
       "Permutation too short: 2 labels for 5 nodes\n@: the file holds a label for 2 nodes, the "
       "graph has 5; name a label file made for this graph",
       true},
      {"a label whose node count does not fit", Labels({0, 1, 2, 3, 0xFFFFFFFF}),
       "Node id too large: 4294967295 (ids must be at most 4294967294)", true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunResult run =
        Permute(dir, ReadFile(Fixture("tiny.el")), c.labels, {"-o", dir / "out.el"});
    // A copy is changed because the table is const. A message without @ names no file and is
    // compared as it stands.
    std::string message = c.message;
    if (message.find('@') != std::string::npos) message.replace(message.find('@'), 1, dir / "perm");
    EXPECT_NE(run.exit_code, 0) << c.what;
    EXPECT_EQ(run.ErrLines(), MessageLines(message)) << c.what;
    // An empty progress list means that the run stopped before the first edge was read.
    EXPECT_EQ(!run.Progress().empty(), c.graph_read) << c.what;
    EXPECT_FALSE(FileExists(dir / "out.el")) << c.what;
  }
}

// Two different failures: without the option the command line itself is refused, with exit code
// 106 and the help hint, while a path that leads nowhere is found by the run.
TEST(Permute, PermutationFileIsRequiredAndMustExist) {
  const RunResult missing_option = RunSgraph({"permute", "-i", Fixture("tiny.el"), "-F", "el"});
  EXPECT_EQ(missing_option.exit_code, 106);
  EXPECT_EQ(missing_option.err,
            "--permutation is required\npermute needs -p,--permutation or, instead, --by-degree\n"
            "Run with --help for more information.\n");

  const RunResult missing_file =
      RunSgraph({"permute", "-i", Fixture("tiny.el"), "-F", "el", "-p", "/nonexistent/perm"});
  EXPECT_NE(missing_file.exit_code, 0);
  EXPECT_EQ(
      missing_file.ErrLines(),
      (Lines{"No such file or directory: stat(filename.c_str(), &st) == 0",
             "/nonexistent/perm: there is no such file; check the name and the folder it is in"}));
  // No progress at all: the missing file is noticed before the graph is read, so a wrong path
  // costs no time on a large input.
  EXPECT_EQ(missing_file.Progress(), Lines{});
}

// Relabelling a real graph keeps its triangles and its cores.
TEST(Permute, RandomRelabellingOfARealGraphKeepsTrianglesAndCores) {
  const std::string dataset = Dataset("facebook_combined.txt.gz");
  if (!FileExists(dataset)) GTEST_SKIP() << "dataset not available: " << dataset;
  // One label for each of the dataset's 4039 nodes. Shuffling 0 to 4038 keeps every label
  // distinct, so no two nodes merge and the counts can be compared. The generator has a fixed
  // seed.
  std::vector<uint32_t> labels(4039);
  std::iota(labels.begin(), labels.end(), 0);
  std::shuffle(labels.begin(), labels.end(), std::mt19937(3));
  TempDir dir;
  WriteFile(dir / "perm", Labels(labels));
  const RunResult run =
      RunSgraph({"permute", "-i", dataset, "-f", "el", "-p", dir / "perm", "-o", dir / "p.el"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const char* command : {"triangle_counting", "degeneracy"}) {
    const RunResult before = RunSgraph({command, "-i", dataset, "-f", "el"});
    const RunResult after = RunSgraph({command, "-i", dir / "p.el"});
    ASSERT_EQ(before.exit_code, 0) << before.err;
    // For both commands the first line must agree. For degeneracy every result line must, which
    // the check below adds.
    EXPECT_EQ(after.ErrLines().front(), before.ErrLines().front()) << command;
    if (std::string(command) == "degeneracy") {
      EXPECT_EQ(after.ErrLines(), before.ErrLines());
    }
  }
}

}  // namespace

namespace {

// The triangle count line of a run.
std::string Triangles(const RunResult& run) {
  // A match at position 0 makes this a test of the line's start. A run without such a line gives
  // the empty string, so comparing two runs means something only when one of them is known to have
  // the line.
  for (const std::string& line : run.ErrLines())
    if (line.rfind("Triangles:", 0) == 0) return line;
  return "";
}

// The three added edges make nodes 0 to 3 a complete graph, which has 4 triangles, and 2 3 4 a
// fifth. The edge 5 6 adds a separate piece. The label file comes straight from degeneracy's
// folder and holds 8 bytes a node, hence --u64.
TEST(Permute, WideLabelsFromADegeneracyFolderKeepTheTriangleCount) {
  TempDir dir;
  WriteFile(dir / "g.el", ReadFile(Fixture("tiny.el")) + "0 3\n2 4\n5 6\n");
  ASSERT_EQ(RunSgraph({"degeneracy", dir / "g.el", "-s", dir / "deg"}).exit_code, 0);
  const RunResult permute = RunSgraph(
      {"permute", dir / "g.el", dir / "g.deg.bin", "-p", dir / "deg/rev_degen_order.dat", "--u64"});
  ASSERT_EQ(permute.exit_code, 0) << permute.err;
  const RunResult original = RunSgraph({"triangle_counting", dir / "g.el"});
  const RunResult relabelled = RunSgraph({"triangle_counting", dir / "g.deg.bin"});
  EXPECT_EQ(Triangles(original), "Triangles:   5");
  EXPECT_EQ(Triangles(relabelled), Triangles(original));
  // Along the order every list holds only nodes removed later: at most the
  // degeneracy (3) entries each.
  const std::string bin = ReadFile(dir / "g.deg.bin");
  // The node count, then 8 offsets for 7 nodes: list i runs from offset i to offset i + 1, so one
  // more offset than nodes is needed. They follow the first 8 bytes of the file.
  uint32_t words[1 + 7 + 1];
  // Must stop the test when it fails, since the copy below would otherwise read past the end of
  // the string.
  ASSERT_GE(bin.size(), 8 + sizeof words);
  std::memcpy(words, bin.data() + 8, sizeof words);
  EXPECT_EQ(words[0], 7u);
  // The subtraction is unsigned, so offsets that went down would wrap to a huge length and fail
  // the bound too.
  for (int i = 0; i < 7; ++i) EXPECT_LE(words[2 + i] - words[1 + i], 3u) << "node " << i;
}

// The 8-byte counterparts of the refusals above. The first and last cases cut the same three
// labels short: 20 bytes are two and a half entries, and 16 bytes are two whole labels for a graph
// of 3 nodes.
TEST(Permute, WideLabelFileRefusals) {
  TempDir dir;
  const std::string el = "0 1\n1 2\n";
  const uint64_t fits[] = {2, 1, 0};
  // The middle label is one above the largest allowed. Read by 8 bytes it fits the entry, so it
  // must be refused by value, and the message names the node that gets it.
  const uint64_t too_large[] = {0, 4294967295ull, 1};
  const struct {
    std::string labels;
    std::string message;
  } cases[] = {
      {std::string(reinterpret_cast<const char*>(fits), 20),
       "size_ % sizeof(T) == 0\n" + dir / "perm" +
           ": 20 bytes, not a whole number of 8-byte entries; the file is cut short or of another "
           "kind, write it again or name the right one"},
      {std::string(reinterpret_cast<const char*>(too_large), 24),
       "Label too large: node 1 gets 4294967295 (labels must be at most 4294967294)"},
      {std::string(reinterpret_cast<const char*>(fits), 16),
       "Permutation too short: 2 labels for 3 nodes\n" + dir / "perm" +
           ": the file holds a label for 2 nodes, the graph has 3; name a label file made for this "
           "graph (4-byte labels are read without --u64)"},
  };
  for (const auto& c : cases) {
    const RunResult run = Permute(dir, el, c.labels, {"--u64", "-F", "el"});
    EXPECT_NE(run.exit_code, 0) << c.message;
    EXPECT_EQ(run.ErrLines(), MessageLines(c.message));
    EXPECT_EQ(run.out, "");
  }
  // The same labels uncut are accepted, so the refusals come from the cuts. The edges 0 1 and 1 2
  // become 2 1 and 1 0, which are written as the same path.
  EXPECT_EQ(
      Permute(dir, el, std::string(reinterpret_cast<const char*>(fits), 24), {"--u64", "-F", "el"})
          .out,
      "0 1\n1 2\n");
}

}  // namespace

namespace {

// The path 0 - 1 - ... - (nodes - 1) as el text: entry i of the stored lists
// is the edge (i, i + 1).
std::string PathText(uint32_t nodes) {
  std::string text;
  // Written as i + 1 < nodes because nodes - 1 would wrap for 0 nodes. Zero or one node gives an
  // empty text, and 3 nodes give 0 1 and 1 2.
  for (uint32_t i = 0; i + 1 < nodes; ++i)
    text += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
  return text;
}

std::string WideLabels(const std::vector<uint64_t>& labels) {
  return std::string(reinterpret_cast<const char*>(labels.data()), labels.size() * 8);
}

// Runs permute at one thread and at three and expects the same everything.
RunResult PermuteAtOneAndThree(const TempDir& dir, const std::string& input,
                               const std::vector<std::string>& options) {
  // The caller must have written the file perm in dir before. The outputs stay there as out1.el
  // and out3.el for further checks.
  std::vector<RunResult> runs;
  std::vector<std::string> outputs;
  for (const std::string threads : {"1", "3"}) {
    std::vector<std::string> args = {"-t",         threads, "permute",
                                     "-i",         input,   "-p",
                                     dir / "perm", "-o",    dir / ("out" + threads + ".el")};
    args.insert(args.end(), options.begin(), options.end());
    runs.push_back(RunSgraph(args));
    // A refused run leaves no file, and the word none stands for that, so a file left at only one
    // of the thread counts shows up as a difference.
    outputs.push_back(FileExists(dir / ("out" + threads + ".el"))
                          ? ReadFile(dir / ("out" + threads + ".el"))
                          : "none");
  }
  EXPECT_EQ(runs[0].exit_code, runs[1].exit_code);
  EXPECT_EQ(runs[0].Progress(), runs[1].Progress());
  EXPECT_EQ(runs[0].ErrLines(), runs[1].ErrLines());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two large files.
  EXPECT_TRUE(outputs[0] == outputs[1]);
  return runs[0];
}

// The last count of a progress phase.
std::string LastCount(const RunResult& run, const std::string& phase) {
  // Phases can occur more than once in a run, and the last line wins. The result is the whole line
  // with the phase's name, or the empty string if the phase never showed.
  std::string last;
  for (const std::string& line : run.Progress())
    if (line.rfind(phase + ": ", 0) == 0) last = line;
  return last;
}

TEST(Permute, SameOutputAtOneThreadAndAtThree) {
  TempDir dir;
  std::mt19937 random(4);
  std::string text;
  for (int k = 0; k < 150000; ++k)
    text += std::to_string(random() % 50000) + " " + std::to_string(random() % 50000) + "\n";
  WriteFile(dir / "g.el", text);
  // Ids are drawn below 50000, so this many labels cover every node the text can hold.
  std::vector<uint32_t> labels(50000);
  std::iota(labels.begin(), labels.end(), 0);
  std::shuffle(labels.begin(), labels.end(), random);
  WriteFile(dir / "perm", Labels(labels));
  const RunResult run = PermuteAtOneAndThree(dir, dir / "g.el", {"-f", "el"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Two empty outputs would also be equal, so the size shows that a real graph was compared.
  EXPECT_GT(ReadFile(dir / "out1.el").size(), 100000u);
}

// Refusals met in ranges of entries far apart: the first in list order is
// reported, after the progress of the entries before it.
TEST(Permute, TheFirstRefusalInListOrderAtEveryThreadCount) {
  TempDir dir;
  const uint32_t n = 200000;
  WriteFile(dir / "path.el", PathText(n));
  std::vector<uint64_t> wide(n);
  std::iota(wide.begin(), wide.end(), 0);
  // The later refusal is 4294967295, the first value not allowed. The earlier one is 4294967296,
  // whose low 32 bits are 0: a check made after cutting it to 32 bits would let it pass.
  wide[140000] = 4294967295ull;
  wide[100000] = 4294967296ull;
  WriteFile(dir / "perm", WideLabels(wide));
  const RunResult labels = PermuteAtOneAndThree(dir, dir / "path.el", {"--u64"});
  EXPECT_EQ(labels.ErrLines(), Lines{"Label too large: node 100000 gets 4294967296 (labels must "
                                     "be at most 4294967294)"});
  // Entry 99999 is the edge from 99999 to 100000 and the first to meet the bad label, so exactly
  // 99999 entries were done before it.
  EXPECT_EQ(LastCount(labels, "Creating new edges"), "Creating new edges: 99999");

  // A bin file whose node i lists i + 1, but for two entries beyond the graph.
  std::vector<uint32_t> words = {0x44, 0, n};
  // One neighbour a node, so offset i is i. There are n + 1 offsets, and the last is the number of
  // entries.
  for (uint32_t i = 0; i <= n; ++i) words.push_back(i);
  for (uint32_t i = 0; i < n; ++i) words.push_back(i + 1 < n ? i + 1 : 0);
  // The lists start after 3 leading words and n + 1 offsets, so the entry of node k is word 3 + n
  // + 1 + k. The larger k is set first, but the smaller one must be reported.
  words[3 + n + 1 + 150000] = n + 9;
  words[3 + n + 1 + 80000] = n + 5;
  WriteFile(dir / "g.bin", Words(words));
  const RunResult neighbour = PermuteAtOneAndThree(dir, dir / "g.bin", {"--u64"});
  EXPECT_EQ(neighbour.ErrLines(),
            Lines{"Neighbour out of range: node 80000 lists 200005 in a graph of 200000 nodes"});
  // The labels refused above are still in the file, but node 100000 is first met at entry 99999.
  // The bad neighbour at entry 80000 comes before it and wins.
  EXPECT_EQ(LastCount(neighbour, "Creating new edges"), "Creating new edges: 80000");
  // A label met before it: node 49999 lists node 50000.
  wide[50000] = 4294967295ull;
  WriteFile(dir / "perm", WideLabels(wide));
  const RunResult label = PermuteAtOneAndThree(dir, dir / "g.bin", {"--u64"});
  EXPECT_EQ(label.ErrLines(), Lines{"Label too large: node 50000 gets 4294967295 (labels must be "
                                    "at most 4294967294)"});
  EXPECT_EQ(LastCount(label, "Creating new edges"), "Creating new edges: 49999");
}

}  // namespace

namespace {

// A skewed random el text: ends drawn from a few hubs or from everywhere.
std::string SkewedText(uint32_t nodes, int records, uint32_t seed) {
  // The seed fixes the sequence of draws, and the text may hold loops and repeated edges.
  std::mt19937 random(seed);
  std::string text;
  // One draw in four goes to ids 0 to 19. With 150000 records on 40000 nodes that gives each hub
  // some 3750 ends, against about 6 for another node, so many nodes tie in degree while a few
  // stand far out.
  const auto end = [&] { return random() % 4 == 0 ? random() % 20 : random() % nodes; };
  for (int k = 0; k < records; ++k)
    text += std::to_string(end()) + " " + std::to_string(end()) + "\n";
  return text;
}

TEST(PermuteByDegree, RefusedBesideAFileOfLabelsAndLeavesNoOutput) {
  const struct {
    std::vector<std::string> options;
    std::string message;
    int exit_code;
  } cases[] = {
      {{"--by-degree", "-p", "perm"}, "--permutation excludes --by-degree", 108},
      {{"--by-degree", "--u64"}, "--u64 excludes --by-degree", 108},
      {{"-p", "perm", "--save-permutation", "saved"},
       "--save-permutation requires --by-degree",
       107},
      {{"--save-permutation", "saved"},
       "--permutation is required\npermute needs -p,--permutation or, instead, --by-degree",
       106},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // The file exists and fits the graph, so a refusal can only come from the combination of
    // options.
    WriteFile(dir / "perm", Labels({0, 1, 2, 3, 4}));
    std::vector<std::string> args = {"permute", "-i", Fixture("tiny.el"), "-o", dir / "out.el"};
    // The words perm and saved in the table stand for paths in this case's folder; every other
    // option is passed on as it is.
    for (const std::string& option : c.options)
      args.push_back(option == "perm" || option == "saved" ? dir / option : option);
    const RunResult run = RunSgraph(args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.message;
    // The whole error text is compared, so the run must stop before any progress line is printed.
    EXPECT_EQ(run.err, c.message + "\nRun with --help for more information.\n");
    EXPECT_FALSE(FileExists(dir / "out.el")) << c.message;
    EXPECT_FALSE(FileExists(dir / "saved")) << c.message;
  }
}

TEST(PermuteByDegree, IdsAscendWithDegreeTiesInIdOrder) {
  TempDir dir;
  // Degrees 2 3 3 3 1: node 4 comes first, then 0, then 1 2 3 in id order.
  const RunResult run = RunSgraph({"permute", "-i", Fixture("tiny.el"), "-F", "el", "--by-degree",
                                   "--save-permutation", dir / "labels"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "0 4\n1 2\n1 3\n2 3\n2 4\n3 4\n");
  // Entry i is the new id of node i, not the node at place i: nodes 0 to 3 get 1 to 4, and node 4
  // gets 0.
  EXPECT_EQ(ReadFile(dir / "labels"), WideLabels({1, 2, 3, 4, 0}));
  EXPECT_EQ(
      run.Progress(),
      (Lines{"Reading edges: 6", "Cleaning adj lists: 2", "Computing maximum node: 6",
             "Copying edges: 6", "Computing degrees: 5", "Ordering by degree: 5",
             "Creating new edges: 6", "Sorting and cleaning edges: 2", "Computing maximum node: 6",
             "Copying edges: 6", "Computing degrees: 5", "Outputting edges: 6"}));
}

// The saved labels, handed back to permute as a file, give the same bytes, at
// one thread and at three.
TEST(PermuteByDegree, SavedLabelsGiveTheSameOutputAtEveryThreadCount) {
  TempDir dir;
  WriteFile(dir / "g.el", SkewedText(40000, 150000, 8));
  ASSERT_EQ(RunSgraph({"convert", dir / "g.el", dir / "g.bin"}).exit_code, 0);
  for (const std::string input : {"g.el", "g.bin"}) {
    std::vector<RunResult> runs;
    for (const std::string threads : {"1", "3"}) {
      // The names carry the thread count but not the input, so the second input overwrites the
      // files of the first. All comparisons for an input must therefore stay inside its round.
      runs.push_back(RunSgraph({"-t", threads, "permute", "-i", dir / input, "--by-degree", "-o",
                                dir / ("by_degree" + threads + ".bin"), "--save-permutation",
                                dir / ("labels" + threads)}));
      ASSERT_EQ(runs.back().exit_code, 0) << runs.back().err;
    }
    EXPECT_EQ(runs[0].Progress(), runs[1].Progress()) << input;
    EXPECT_TRUE(ReadFile(dir / "by_degree1.bin") == ReadFile(dir / "by_degree3.bin")) << input;
    EXPECT_TRUE(ReadFile(dir / "labels1") == ReadFile(dir / "labels3")) << input;
    EXPECT_EQ(ReadFile(dir / "labels1").size(), 40000u * 8) << input;
    const RunResult again = RunSgraph({"permute", "-i", dir / input, "-p", dir / "labels1", "--u64",
                                       "-o", dir / "from_file.bin"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    // Closes the circle: the saved 8-byte labels, read with --u64, must lead to the same bytes as
    // the ordering computed in the run.
    EXPECT_TRUE(ReadFile(dir / "from_file.bin") == ReadFile(dir / "by_degree1.bin")) << input;
    const RunResult before = RunSgraph({"triangle_counting", dir / input});
    const RunResult after = RunSgraph({"triangle_counting", dir / "by_degree1.bin"});
    EXPECT_EQ(Triangles(after), Triangles(before)) << input;
    // Equal counts would say little about a graph without triangles.
    EXPECT_NE(Triangles(before), "Triangles:   0") << input;
  }
}

// A run refused on reading the lists writes neither the graph nor the labels.
TEST(PermuteByDegree, RefusedListsLeaveTheLabelsFileAlone) {
  TempDir dir;
  // Node 0 lists node 1 and node 7, beyond the graph of 2 nodes.
  WriteFile(dir / "g.bin", Words({0x44, 0, 2, 0, 2, 2, 1, 7}));
  // The labels file exists beforehand with known content, so opening it for writing too early
  // would show as lost text.
  WriteFile(dir / "labels", "kept");
  const RunResult run = RunSgraph({"permute", "-i", dir / "g.bin", "--by-degree", "-o",
                                   dir / "out.el", "--save-permutation", dir / "labels"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(run.ErrLines(), Lines{"Neighbour out of range: node 0 lists 7 in a graph of 2 nodes"});
  EXPECT_FALSE(FileExists(dir / "out.el"));
  EXPECT_EQ(ReadFile(dir / "labels"), "kept");
}

}  // namespace
