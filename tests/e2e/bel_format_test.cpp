// The bel reader (a record count, then pairs of 32-bit ids) and the writer
// that refuses to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "words.h"

namespace {

using Lines = std::vector<std::string>;

// Converts the bel bytes to nde, which shows the node count.
RunResult BelToNde(const std::string& bytes) {
  TempDir dir;
  WriteFile(dir / "g.bel", bytes);
  return RunSgraph({"convert", dir / "g.bel", "-F", "nde"});
}

TEST(BelFormat, ReadsTheCountedRecords) {
  // Record by record this is 2 0, 0 1 and 1 1. The node count is the largest id plus one, 3. The
  // loop 1 1 adds no edge and no degree, so node 1 ends with degree 1 and two edges are printed.
  const RunResult run = BelToNde(Words({3, 2, 0, 0, 1, 1, 1}));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "3\n0 2\n1 1\n2 1\n0 1\n0 2\n");
  // Three records give a total of 2 here because the loop is not counted, while repeated edges
  // are, as the large file further down shows.
  EXPECT_EQ(run.Progress()[0], "Reading edges: 2");
  EXPECT_EQ(run.Progress()[1], "Cleaning adj lists: 2");

  // The count alone decides how much is read. {1, 0, 1, 7, 8, 9} yields the edge 0 1 and ignores
  // the last three words; {1, 1, 0, 0, 2} stops after 1 0, so id 2 never becomes a node.
  // 0xFFFFFFFF is -1 as a signed number and acts like 0, which gives one node without edges.
  const struct {
    const char* what;
    std::string bytes;
    std::string nde;
  } cases[] = {
      {"count 0", Words({0}), "1\n0 0\n"},
      {"negative count", Words({0xFFFFFFFF, 0, 1}), "1\n0 0\n"},
      {"bytes after the last record", Words({1, 0, 1, 7, 8, 9}), "2\n0 1\n1 1\n0 1\n"},
      {"count below the records", Words({1, 1, 0, 0, 2}), "2\n0 1\n1 1\n0 1\n"},
  };
  for (const auto& c : cases) {
    const RunResult case_run = BelToNde(c.bytes);
    EXPECT_EQ(case_run.exit_code, 0) << c.what << ": " << case_run.err;
    EXPECT_EQ(case_run.out, c.nde) << c.what;
  }
}

TEST(BelFormat, RefusesFilesThatAreNotWholeBelFiles) {
  TempDir dir;
  // Fixed before the table because most of the expected messages contain it; every case then
  // overwrites this same file.
  const std::string path = dir / "g.bel";
  // A file needs 4 bytes for the count and 8 per record: 3 records make 28, but five words are
  // only 20. The largest count needs 4 + 8 * 2147483647 = 17179869180 bytes, a sum that does not
  // fit in 32 bits. Id 4294967295 is refused because the node count, id plus one, would wrap to 0.
  const struct {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"empty", "",
       "data_ != MAP_FAILED\n" + path + ": the file is empty; name the file that holds the data"},
      {"6 bytes", std::string(6, '\0'),
       "size_ % sizeof(T) == 0\n" + path +
           ": 6 bytes, not a whole number of 4-byte entries; the file is cut short or of another "
           "kind, write it again or name the right one"},
      {"count beyond the file", Words({3, 0, 1, 1, 2}),
       "Truncated bel file " + path +
           ": its count promises 3 records (28 bytes), the file has "
           "20 bytes"},
      {"largest count", Words({0x7FFFFFFF}),
       "Truncated bel file " + path +
           ": its count promises 2147483647 records (17179869180 "
           "bytes), the file has 4 bytes"},
      {"id without a node count", Words({1, 0, 0xFFFFFFFF}),
       "Node id too large: 4294967295 (ids must be at most 4294967294)"},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    const RunResult run = RunSgraph({"convert", path, "-F", "el"});
    EXPECT_NE(run.exit_code, 0) << c.what;
    EXPECT_EQ(run.ErrLines(), MessageLines(c.message)) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
  // The piped bytes are the same ones the "count 0" case accepts from a file, so the refusal comes
  // from the absent file name and not from the content.
  const RunResult no_file = RunSgraph({"convert", "-f", "bel", "-F", "el"}, Words({0}));
  EXPECT_EQ(no_file.ErrLines(),
            (Lines{"No such file or directory: stat(filename.c_str(), &st) == 0",
                   "'': there is no such file; check the name and the folder it is in"}));
}

TEST(BelFormat, GzipInputIsRefusedButACountEndingIn1f8bIsACount) {
  TempDir dir;
  const std::string gz = dir / "g.bel.gz";
  // An ASSERT, since without the compressed file the run below would fail for another reason. No
  // -f is passed either: the expected "as bel" shows that the format is still found behind the .gz
  // ending.
  ASSERT_EQ(std::system(("gzip -c " + Fixture("tiny.bel") + " > " + gz).c_str()), 0);
  const RunResult compressed = RunSgraph({"convert", gz, "-F", "el"});
  EXPECT_NE(compressed.exit_code, 0);
  EXPECT_EQ(compressed.ErrLines(),
            Lines{gz + " is gzip-compressed: decompress it before reading it as bel"});

  // 0x00088b1f (559903) records start with the bytes 1f 8b 08 00, as a gzip file does.
  const uint32_t count = 0x00088b1f;
  std::vector<uint32_t> words = {count};
  // The records walk round a ring of 1000 ids, with 999 followed by 0, about 560 times. Merging
  // the repeats leaves 1000 nodes and 1000 edges, the "1000 1000" expected below, while the
  // reading total stays at all 559903 records.
  for (uint32_t j = 0; j < count; ++j) {
    words.push_back(j % 1000);
    words.push_back((j + 1) % 1000);
  }
  WriteFile(dir / "big.bel", Words(words));
  const RunResult run = RunSgraph({"convert", dir / "big.bel", "-F", "oly"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "1000 1000");
  const Lines progress = run.Progress();
  EXPECT_NE(std::find(progress.begin(), progress.end(), "Reading edges: " + std::to_string(count)),
            progress.end());
}

// Starts with the colon so that a test can put either the file's path or "standard output" in
// front.
const std::string kNotWritten =
    ": bel files are read, not written; name another output format with -F";

TEST(BelFormat, WritingIsRefusedAndTouchesNoFile) {
  TempDir dir;
  const std::string existing = dir / "old.bel";
  WriteFile(existing, "keep me");
  // One target exists and the other does not, so the checks after the loop can tell a truncated
  // old file from a newly created one.
  for (const std::string& out : {existing, dir / "new.bel"}) {
    const RunResult run = RunSgraph({"convert", Fixture("tiny.el"), out});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.ErrLines(), (Lines{"Not implemented", out + kNotWritten}));
    // The input is read in full before the writer refuses.
    EXPECT_EQ(run.Progress().back(), "Computing degrees: 5");
  }
  EXPECT_EQ(ReadFile(existing), "keep me");
  EXPECT_FALSE(FileExists(dir / "new.bel"));
  const RunResult to_stdout = RunSgraph({"convert", Fixture("tiny.el"), "-F", "bel"});
  EXPECT_EQ(to_stdout.ErrLines(), (Lines{"Not implemented", "standard output" + kNotWritten}));
  EXPECT_EQ(to_stdout.out, "");
}

}  // namespace
