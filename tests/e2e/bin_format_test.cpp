// The bin writer and reader: tag, node count, offsets and targets as raw
// 32-bit words, read back by mapping the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;

// Low word of the 8-byte tag; the tests write a 0 after it for the high word.
const uint32_t kTag = 0x44;

TEST(BinFormat, WritesTagNodeCountOffsetsAndTargets) {
  const RunResult run = RunSgraph({"convert", "-f", "el", "-F", "bin"}, "0 1\n0 2\n1 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Node 0 lists 1 2 and node 1 lists 2, delimited by the offsets 0, 2, 3, 3. There is one offset
  // more than nodes, so the last one is also the number of targets.
  EXPECT_EQ(run.out, Words({kTag, 0, 3, 0, 2, 3, 3, 1, 2, 2}));
  EXPECT_EQ(run.out.size(), 40u);
  EXPECT_EQ(run.Progress().back(), "Writing output: 3");

  // Nodes without edges are kept: three nodes give four offsets, all 0, and no targets.
  const RunResult no_edges = RunSgraph({"convert", "-f", "nde", "-F", "bin"}, "3\n0 0\n1 0\n2 0\n");
  EXPECT_EQ(no_edges.out, Words({kTag, 0, 3, 0, 0, 0, 0}));
}

TEST(BinFormat, ReadingAndWritingAgainGivesTheSameBytes) {
  TempDir dir;
  // Lists as a bin file may hold them: unsorted, edges stored at both ends.
  const std::string bytes = Words({kTag, 0, 3, 0, 2, 4, 5, 2, 1, 0, 2, 0});
  // Offsets 0, 2, 4, 5 split the targets into 2 1 for node 0, 0 2 for node 1 and 0 for node 2.
  // Reading must neither sort nor complete these lists, or the bytes written back would differ.
  WriteFile(dir / "g.bin", bytes);
  const RunResult run = RunSgraph({"convert", dir / "g.bin", dir / "h.bin"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "h.bin"), bytes);
  // The whole progress is compared, so a cleaning stage between reading and writing would show up
  // here.
  EXPECT_EQ(run.Progress(), (Lines{"Reading data: 0", "Writing output: 3"}));
  // Only entries to a larger node are edges for the text writers.
  EXPECT_EQ(RunSgraph({"convert", dir / "g.bin", "-F", "el"}).out, "0 2\n0 1\n1 2\n");
}

TEST(BinFormat, ZeroNodesRoundTrip) {
  TempDir dir;
  ASSERT_EQ(RunSgraph({"convert", "-f", "nde", "-o", dir / "g.bin"}, "0").exit_code, 0);
  // 8 bytes of tag, 4 of node count and 4 for the single offset that even an empty graph has.
  EXPECT_EQ(ReadFile(dir / "g.bin").size(), 16u);
  EXPECT_EQ(RunSgraph({"convert", dir / "g.bin", "-F", "nde"}).out, "0\n");
}

TEST(BinFormat, RefusesFilesThatAreNotWholeBinGraphs) {
  TempDir dir;
  const std::string path = dir / "g.bin";
  const std::string truncated = "Truncated bin file " + path + ": ";
  const std::string corrupt = "Corrupt bin file " + path + ": ";
  // Sizes follow 12 + 4 * (nodes + 1) + 4 * targets: 2 nodes and 3 targets need 36 bytes. For
  // 4294967295 nodes the number of offsets is 4294967296, which would wrap to 0 in 32 bits, so the
  // expected 17179869196 needs wider arithmetic. The two corrupt files have exactly the size their
  // last offset asks for, so they get past the size checks and are refused for their offsets.
  const struct {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"empty", "",
       "data_ != MAP_FAILED\n" + path + ": the file is empty; name the file that holds the data"},
      {"41 bytes", std::string(41, '\0'),
       "size_ % sizeof(T) == 0\n" + path +
           ": 41 bytes, not a whole number of 4-byte entries; the file is cut short or of another "
           "kind, write it again or name the right one"},
      {"wrong tag", Words({0x88, 0, 1, 0, 0}),
       "This binary file was created with different node/edge sizes!: fingerprint == *(size_t "
       "*)data\n" +
           path +
           ": its first 8 bytes are not the tag of a bin file of 4-byte ids and offsets; if it is "
           "of another format, name that with -f"},
      {"tag of another layout", Words({0x148, 0, 1, 0, 0}),
       "This binary file was created with different node/edge sizes!: fingerprint == *(size_t "
       "*)data\n" +
           path +
           ": its first 8 bytes are the tag of a sym file, not of a bin file; read it with -f sym"},
      {"tag only", Words({kTag, 0}), truncated + "8 bytes, fewer than the 12 of its header"},
      {"tag and count only", Words({kTag, 0, 5}),
       truncated + "5 nodes need 36 bytes up to their last offset, the file has 12"},
      {"largest node count", Words({kTag, 0, 0xFFFFFFFF, 0}),
       truncated + "4294967295 nodes need 17179869196 bytes up to their last offset, the file "
                   "has 16"},
      {"targets missing", Words({kTag, 0, 2, 0, 1, 3, 1}),
       truncated + "2 nodes and 3 targets need 36 bytes, the file has 28"},
      {"last offset at the top", Words({kTag, 0, 1, 0, 0xFFFFFFFF}),
       truncated + "1 nodes and 4294967295 targets need 17179869200 bytes, the file has 20"},
      {"first offset not 0", Words({kTag, 0, 2, 1, 1, 2, 1, 0}),
       corrupt + "the first offset is 1, not 0"},
      {"decreasing offsets", Words({kTag, 0, 3, 0, 2, 1, 3, 1, 2, 0}),
       corrupt + "offset 2 (1) is below offset 1 (2)"},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    const RunResult run = RunSgraph({"convert", path, "-F", "el"});
    EXPECT_NE(run.exit_code, 0) << c.what;
    EXPECT_EQ(run.ErrLines(), MessageLines(c.message)) << c.what;
    // Holds even for files refused for their size, so this stage is announced before the file is
    // checked.
    EXPECT_EQ(run.Progress(), Lines{"Reading data: 0"}) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
}

TEST(BinFormat, RefusesStandardInputMissingFilesAndGzip) {
  const RunResult from_stdin =
      RunSgraph({"convert", "-f", "bin", "-F", "el"}, ReadFile(Fixture("tiny.bin")));
  EXPECT_NE(from_stdin.exit_code, 0);
  EXPECT_EQ(from_stdin.ErrLines(),
            (Lines{"Reading from stdin in BIN format is not supported.: !flags::input_file.empty()",
                   "standard input: a bin file is read in place, from a file with a name; give it "
                   "with -i"}));
  // Unlike a bad file, piped input is refused before the reading stage is announced.
  EXPECT_EQ(from_stdin.Progress(), Lines{});

  const RunResult missing = RunSgraph({"convert", "-i", "/nonexistent.bin", "-F", "el"});
  EXPECT_EQ(
      missing.ErrLines(),
      (Lines{"No such file or directory: stat(filename.c_str(), &st) == 0",
             "/nonexistent.bin: there is no such file; check the name and the folder it is in"}));

  TempDir dir;
  const std::string gz = dir / "g.bin.gz";
  // The copy must exist for the next run to mean anything, hence the ASSERT.
  ASSERT_EQ(std::system(("gzip -c " + Fixture("tiny.bin") + " > " + gz).c_str()), 0);
  const RunResult compressed = RunSgraph({"convert", gz, "-F", "el"});
  EXPECT_NE(compressed.exit_code, 0);
  EXPECT_EQ(compressed.ErrLines(),
            Lines{gz + " is gzip-compressed: decompress it before reading it as bin"});
}

}  // namespace

namespace {

// Offsets that decrease twice, far apart: the first decrease is named at
// every thread count.
TEST(BinFormat, TheFirstDecreasingOffsetIsNamedAtEveryThreadCount) {
  TempDir dir;
  const uint32_t n = 200000;
  std::vector<uint32_t> words = {kTag, 0, n};
  // Runs to n inclusive, as n nodes have n + 1 offsets. Offset i equals i, which gives every node
  // one target.
  for (uint32_t i = 0; i <= n; ++i) words.push_back(i);
  // Offset i is at word 3 + i, behind the two tag words and the count. The later decrease is at
  // offset 150000 and the earlier at 90000, where 7 follows 89999.
  words[3 + 150000] = 3;
  words[3 + 90000] = 7;
  // As many targets as the untouched last offset says, so the file has the right size and only the
  // order of the offsets is wrong.
  for (uint32_t i = 0; i < n; ++i) words.push_back(0);
  WriteFile(dir / "g.bin", Words(words));
  // Split into three equal parts of about 66667 offsets, the decreases would lie in the second and
  // the third, so whichever thread finishes first must not decide which one is named.
  for (const std::string threads : {"1", "3"}) {
    const RunResult run = RunSgraph({"-t", threads, "convert", dir / "g.bin", "-F", "el"});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.ErrLines(), Lines{"Corrupt bin file " + dir / "g.bin" +
                                    ": offset 90000 (7) is below offset 89999 (89999)"})
        << threads;
  }
}

}  // namespace
