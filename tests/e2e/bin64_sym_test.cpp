// The bin64 and sym files through the executable: their layouts, every command
// on them against the same graph in bin (degeneracy: in text), and the files
// they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;

TEST(Bin64AndSym, WriteTheBinLayoutWithWideOffsetsAndTheirTags) {
  // Edges of a triangle, in which each node has two neighbours, so the two layouts differ in their
  // offsets as well as their targets.
  const std::string triangle = "0 1\n0 2\n1 2\n";
  const RunResult bin64 = RunSgraph({"convert", "-f", "el", "-F", "bin64"}, triangle);
  ASSERT_EQ(bin64.exit_code, 0) << bin64.err;
  // The tag takes two words, the node count one and each offset two, low word first. The offsets
  // 0, 2, 3, 3 delimit the lists 1 2 for node 0, 2 for node 1 and nothing for node 2, so each edge
  // is stored once, at its smaller end.
  EXPECT_EQ(bin64.out, Words({0x48, 0, 3, 0, 0, 2, 0, 3, 0, 3, 0, 1, 2, 2}));
  const RunResult sym = RunSgraph({"convert", "-f", "el", "-F", "sym"}, triangle);
  ASSERT_EQ(sym.exit_code, 0) << sym.err;
  // Here every edge is in both lists: the offsets 0, 2, 4, 6 delimit 1 2, then 0 2, then 0 1.
  EXPECT_EQ(sym.out, Words({0x148, 0, 3, 0, 0, 2, 0, 4, 0, 6, 0, 1, 2, 0, 2, 0, 1}));
  EXPECT_EQ(sym.Progress().back(), "Writing output: 3");
}

// Every file under the folder, as "name: bytes", sorted by name.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  // Each run has its own temporary folder, so its path is cut off the front; otherwise no two runs
  // would compare equal. A file in a subfolder keeps the rest of its path, such as "/deg/" and its
  // name.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.push_back(entry.path().string().substr(folder.size()) + ": " +
                      ReadFile(entry.path().string()));
  // The directory iterator promises no order, and the lists of two runs are compared element by
  // element.
  std::sort(files.begin(), files.end());
  return files;
}

// What a run leaves: its status, its output and messages, and its files.
struct Outcome {
  int exit_code;
  std::string out;
  Lines messages;
  std::vector<std::string> files;
};

// Runs one sub-command on the input and collects what it leaves. The arguments are taken by value
// because they are rewritten here, while callers reuse the same command for several inputs.
Outcome OutcomeOf(std::vector<std::string> args, const std::string& input) {
  TempDir out;
  // "@out/" stands for this run's own folder: "@out/draw" loses its first five characters and
  // becomes "draw" inside it. Only a prefix counts, as rfind from position 0 looks nowhere else.
  for (std::string& arg : args)
    if (arg.rfind("@out/", 0) == 0) arg = out / arg.substr(5);
  // Goes in right behind the sub-command name, so args must hold at least that name: {"info"}
  // becomes {"info", "-i", input}.
  args.insert(args.begin() + 1, {"-i", input});
  const RunResult run = RunSgraph(args);
  // The files are read after the run has ended and before the local folder object is destroyed;
  // the result holds their bytes, not their paths.
  return {run.exit_code, run.out, run.ErrLines(), FilesUnder(out.path())};
}

// Four separate EXPECTs, so a failure shows which part differs and the remaining parts are still
// checked.
void ExpectSameOutcome(const Outcome& got, const Outcome& expected, const std::string& what) {
  EXPECT_EQ(got.exit_code, expected.exit_code) << what;
  EXPECT_EQ(got.out, expected.out) << what;
  EXPECT_EQ(got.messages, expected.messages) << what;
  EXPECT_EQ(got.files, expected.files) << what;
}

// Shares one set of input files among its tests, as making them takes several runs. The tests only
// read the files; their own output goes to the folders of OutcomeOf.
class Bin64AndSymCommands : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    in_ = new TempDir;
    // The seed is fixed, so a failing run can be repeated on the same graph.
    std::mt19937 random(7);
    std::string text;
    // The second modulo pulls the first id towards small values, for example 350 % 100 = 50, so
    // low ids gather more edges than high ones. All ids stay within 0 to 399, and loops and
    // repeated edges may occur.
    for (int k = 0; k < 3000; ++k)
      text += std::to_string(random() % 400 % (1 + random() % 400)) + " " +
              std::to_string(random() % 400) + "\n";
    WriteFile(*in_ / "g.txt", text);
    // All four files come from the same text, so a difference between two formats cannot come from
    // the graph itself.
    for (const char* to : {"el", "bin", "bin64", "sym"})
      ASSERT_EQ(RunSgraph({"convert", "-f", "el", *in_ / "g.txt", *in_ / "g." + std::string(to)})
                    .exit_code,
                0);
    // Must follow the loop, which writes g.el. The saved folder is input for the permute and
    // drawing_info commands below.
    ASSERT_EQ(RunSgraph({"degeneracy", *in_ / "g.el", "-s", *in_ / "deg"}).exit_code, 0);
  }
  static void TearDownTestSuite() { delete in_; }
  // Static because the suite's set-up and tear-down run without a fixture object. It is null until
  // SetUpTestSuite has run.
  static TempDir* in_;
};

TempDir* Bin64AndSymCommands::in_ = nullptr;

TEST_F(Bin64AndSymCommands, EveryCommandGivesWhatItGivesOnTheBinFile) {
  // Built inside the test and not as a global, since the paths under *in_ exist only once the
  // suite is set up.
  const std::vector<std::vector<std::string>> commands = {
      {"info"},
      {"triangle_counting"},
      {"triangle_counting_finger"},
      {"clustering", "--per-node", "@out/c.txt"},
      {"components", "--component-ids", "@out/ids.txt"},
      {"convert", "-o", "@out/g.el"},
      {"convert", "-o", "@out/g.bin"},
      {"convert", "-o", "@out/g.sym"},
      {"permute", "-p", *in_ / "deg/rev_degen_order.dat", "--u64", "-o", "@out/p.bin"},
      {"permute", "--by-degree", "-o", "@out/p.el"},
      {"drawing_info", "-d", *in_ / "deg", "--save", "@out/draw"},
      {"subgraph", "--k-core", "3", "-o", "@out/s.el", "--save-ids", "@out/ids.txt"},
      {"subgraph", "--largest-component", "-o", "@out/s.bin"},
  };
  for (const auto& command : commands) {
    const Outcome expected = OutcomeOf(command, *in_ / "g.bin");
    // Without this check, a command that failed the same way on all formats would pass as equal.
    EXPECT_EQ(expected.exit_code, 0) << command[0];
    // The files are compared byte by byte, so convert to g.bin also shows that the sym input,
    // which holds each edge twice, does not come out with doubled lists.
    for (const char* format : {"bin64", "sym"})
      ExpectSameOutcome(OutcomeOf(command, *in_ / "g." + std::string(format)), expected,
                        command[0] + " on " + format);
  }
}

TEST_F(Bin64AndSymCommands, DegeneracyOnTheSymFileGivesWhatItGivesOnTheText) {
  // Covers output without files, with a single file, and with a folder plus a file.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"degeneracy"},
        std::vector<std::string>{"degeneracy", "--core-numbers", "@out/cores.txt"},
        std::vector<std::string>{"degeneracy", "-s", "@out/deg", "--core-numbers", "@out/c.txt"}}) {
    const Outcome expected = OutcomeOf(command, *in_ / "g.el");
    EXPECT_EQ(expected.exit_code, 0);
    // The label is the last argument, still with its "@out/" because OutcomeOf changed only its
    // copy. The file names cores.txt and c.txt therefore keep the cases apart.
    ExpectSameOutcome(OutcomeOf(command, *in_ / "g.sym"), expected, command.back());
  }
}

TEST_F(Bin64AndSymCommands, DegeneracyRefusesTheBin64FileAndNamesTheSymFile) {
  const std::string bin64 = *in_ / "g.bin64";
  const RunResult run = RunSgraph({"degeneracy", "-i", bin64});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.ErrLines(),
            (Lines{"Reading bidirectional graphs in BIN64 format is not supported.: !(options & "
                   "GraphReadOptions::BIDIRECTIONAL)",
                   bin64 +
                       ": a bin64 file holds each edge once, in the list of one end, and this "
                       "sub-command needs it in both; give it the sym file convert writes from "
                       "it, which holds both (sgraph -i " +
                       bin64 + " -o " + bin64 +
                       ".sym convert), or the text file the graph was made from"}));
}

// The sym file's lists are used as stored: degeneracy keeps its checks of
// lists that do not list each other back and of targets beyond the graph.
TEST(SymFormat, DegeneracyRefusesListsThatAreNotBothWays) {
  TempDir dir;
  // Both files have the right size and rising offsets, so only the lists are at fault. In the
  // first, the offsets 0, 2, 3, 4, 4, 4 give node 0 the list 1 1, node 1 the list 3 and node 2 the
  // list 0: node 1 never lists 0 back. In the second, node 0 lists 5 although the ids end at 1.
  const struct {
    const char* what;
    std::vector<uint32_t> words;
    std::string message;
  } cases[] = {
      {"a neighbour listed more often than it lists back",
       {0x148, 0, 5, 0, 0, 2, 0, 3, 0, 4, 0, 4, 0, 4, 0, 1, 1, 3, 0},
       "Adjacency lists not symmetric: node 0 lists 1, which has no neighbour left"},
      {"target beyond the graph",
       {0x148, 0, 2, 0, 0, 1, 0, 2, 0, 5, 0},
       "Neighbour out of range: node 0 lists 5 in a graph of 2 nodes"},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "g.sym", Words(c.words));
    // Run with and without saving, as both ways must stop with the same message.
    for (const std::vector<std::string>& save :
         {std::vector<std::string>{}, std::vector<std::string>{"-s", dir / "deg"}}) {
      std::vector<std::string> args = {"degeneracy", "-i", dir / "g.sym"};
      args.insert(args.end(), save.begin(), save.end());
      const RunResult run = RunSgraph(args);
      EXPECT_EQ(run.exit_code, 1) << c.what;
      EXPECT_EQ(run.ErrLines(), Lines{c.message}) << c.what;
    }
  }
}

TEST(Bin64AndSym, RefuseFilesThatAreNotWholeGraphs) {
  TempDir dir;
  for (const auto& [format, tag] :
       std::vector<std::pair<std::string, uint32_t>>{{"bin64", 0x48}, {"sym", 0x148}}) {
    // The ending picks the reader, since the runs on this path pass no -f.
    const std::string path = dir / "g." + format;
    const std::string truncated = "Truncated " + format + " file " + path + ": ";
    const std::string corrupt = "Corrupt " + format + " file " + path + ": ";
    // Sizes follow 12 + 8 * (nodes + 1) + 4 * targets: 2 nodes need 36 bytes before any target.
    // The two 32-bit cases use an offset of low word 0 and high word 1, which is 4294967296. Cut
    // to 32 bits it would read as 0, and both files would look whole: offsets 0, 0, 1 in one, and
    // no targets in exactly 28 bytes in the other.
    const struct {
      const char* what;
      std::vector<uint32_t> words;
      std::string message;
    } cases[] = {
        {"tag of a bin file",
         {0x44, 0, 1, 0, 0},
         "This binary file was created with different node/edge sizes!: fingerprint == "
         "*(size_t *)data\n" +
             path + ": its first 8 bytes are the tag of a bin file, not of a " + format +
             " file; read it with -f bin"},
        {"tag only", {tag, 0}, truncated + "8 bytes, fewer than the 12 of its header"},
        {"offsets cut short",
         {tag, 0, 2, 0, 0},
         truncated + "2 nodes need 36 bytes up to their last offset, the file has 20"},
        {"targets missing",
         {tag, 0, 1, 0, 0, 2, 0, 1},
         truncated + "1 nodes and 2 targets need 36 bytes, the file has 32"},
        {"first offset not 0",
         {tag, 0, 1, 1, 0, 1, 0, 5},
         corrupt + "the first offset is 1, not 0"},
        {"decreasing offsets",
         {tag, 0, 2, 0, 0, 2, 0, 1, 0, 1},
         corrupt + "offset 2 (1) is below offset 1 (2)"},
        {"an offset beyond 32 bits",
         {tag, 0, 2, 0, 0, 0, 1, 1, 0, 1},
         corrupt + "offset 1 is above the last offset (1)"},
        {"entries beyond 32-bit offsets, their targets missing",
         {tag, 0, 1, 0, 0, 0, 1},
         truncated + "1 nodes and 4294967296 targets need 17179869212 bytes, the file has 28"},
    };
    for (const auto& c : cases) {
      WriteFile(path, Words(c.words));
      const RunResult run = RunSgraph({"convert", path, "-F", "el"});
      EXPECT_EQ(run.exit_code, 1) << format << ": " << c.what;
      EXPECT_EQ(run.ErrLines(), MessageLines(c.message)) << format << ": " << c.what;
      // Reading has started but no later stage has, so the file is refused before anything is
      // converted.
      EXPECT_EQ(run.Progress(), Lines{"Reading data: 0"}) << format << ": " << c.what;
      EXPECT_EQ(run.out, "") << format << ": " << c.what;
    }
    const RunResult from_stdin =
        RunSgraph({"convert", "-f", format, "-F", "el"}, ReadFile(Fixture("tiny." + format)));
    EXPECT_EQ(from_stdin.exit_code, 1);
    // The first message line spells the format in capitals, the second in small letters.
    std::string upper = format;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_EQ(from_stdin.ErrLines(),
              (Lines{"Reading from stdin in " + upper +
                         " format is not supported.: !flags::input_file.empty()",
                     "standard input: a " + format +
                         " file is read in place, from a file with a name; give it with -i"}));
  }
}

}  // namespace
