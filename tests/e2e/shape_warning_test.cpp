// The warnings of an input whose shape its format misreads, through the
// executable: each mistake warns once a run, before the first progress line,
// and reads as its format defines; the option the warning names reads the
// right graph; files that fit their format (the fixtures, the downloaded
// graphs) are not warned of.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// The lines of standard error that are warnings.
Lines Warnings(const RunResult& run) {
  Lines warnings;
  // Keeps the order of the output, so comparing the result with a list of warnings checks their
  // number, text and order at once.
  for (const std::string& line : run.ErrLines())
    if (line.compare(0, 9, "Warning: ") == 0) warnings.push_back(line);
  return warnings;
}

// A warning comes before every progress line.
bool WarnsFirst(const RunResult& run, const std::string& warning) {
  // The compared length includes the newline, so the first line must be the warning and nothing
  // more; a standard error shorter than that compares as unequal.
  return run.err.compare(0, warning.size() + 1, warning + "\n") == 0;
}

// The rows pair a misread input with its warning and, for some, the same text run with the
// suggested option, which must give the intended graph without a warning.
TEST(ShapeWarning, EachMistakeIsWarnedOfAndReadAsItsFormatDefines) {
  TempDir dir;
  const std::string columns = " (use --lines to take the first two fields of each line)";
  // The expected graphs follow from reading the numbers as one stream. In the first row tsv takes
  // the triples 0 1 1 and 2 2 0: edge 0 1, and a self-loop that is dropped. In rated.el the point
  // splits 0.5 into 0 and 5, so the pairs are 1 2, 0 5, 17 2, 3 0 and 5 19.
  const struct {
    const char* file;
    std::string text;
    Lines args;       // besides convert -F el -i file
    // Edges stand smaller end first and sorted by number. For weighted.oly the header 3 2 is
    // skipped, then 0 1, 5 1 and 2 5 are read as pairs, giving 0 1, 1 5 and 2 5.
    std::string out;  // the graph as el
    // What follows "Warning: " and the path; empty means that the run must give no warning.
    std::string warning;
  } cases[] = {
      {"edges.tsv",
       "0\t1\n1\t2\n2\t0\n",
       {},
       "0 1\n",
       " has 2 fields a line, as in '0\t1': probably an edge list of two columns; tsv reads "
       "three numbers an edge, the third a weight (use -f el to read it)"},
      {"edges.tsv", "0\t1\n1\t2\n2\t0\n", {"-f", "el"}, "0 1\n0 2\n1 2\n", ""},
      {"rated.el",
       "1 2 0.5 17\n2 3 0.5 19\n",
       {},
       "0 3\n0 5\n1 2\n2 17\n5 19\n",
       " has 4 fields a line, as in '1 2 0.5 17': probably edges with more columns; el reads "
       "every number as a node id" +
           columns},
      {"rated.el", "1 2 0.5 17\n2 3 0.5 19\n", {"--lines"}, "1 2\n2 3\n", ""},
      {"weighted.el",
       "0 1 1\n1 2 1\n",
       {},
       "0 1\n1 2\n",
       " has 3 fields a line, as in '0 1 1': probably edges with more columns; el reads every "
       "number as a node id" +
           columns},
      {"names.el",
       "alice\tbob\nbob\tcarol\n",
       {},
       "",
       " has names for node ids, as in 'alice\tbob'; el reads only the digits in them (use "
       "--names to read each field as a name)"},
      {"names.tsv",
       "alice\tbob\nbob\tcarol\n",
       {},
       "",
       " has names for node ids, as in 'alice\tbob'; tsv reads only the digits in them (use -f "
       "el --names to read each field as a name)"},
      {"weighted.oly",
       "3 2\n0 1 5\n1 2 5\n",
       {},
       "0 1\n1 5\n2 5\n",
       " has 3 fields a line after its header, as in '0 1 5': probably edges with more columns; "
       "oly reads every number as a node id (use -f el --lines --header to skip the header and "
       "take the first two fields of each line)"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.file;
    WriteFile(path, c.text);
    // Without -f among the row's own arguments, the file's extension decides the format, which is
    // why the file names matter in the table.
    Lines args = {"convert", "-F", "el", "-i", path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = RunSgraph(args);
    ASSERT_EQ(run.exit_code, 0) << c.file << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.file;
    if (c.warning.empty()) {
      EXPECT_EQ(Warnings(run), Lines{}) << c.file;
    } else {
      const std::string warning = "Warning: " + path + c.warning;
      EXPECT_EQ(Warnings(run), Lines{warning}) << c.file;
      EXPECT_TRUE(WarnsFirst(run, warning)) << run.err;
    }
  }
}

// The bin header's tag (68) read as a bel count: 68 records from the words
// after it, the bytes beyond them left.
TEST(ShapeWarning, ABinFileReadAsBelIsWarnedOfItsBytesAfterTheRecords) {
  TempDir dir;
  std::string path_el;
  // A path of 100 nodes and 99 edges, written smaller end first in ascending order, so that
  // convert's el output can be compared with this very text.
  for (int k = 0; k + 1 < 100; ++k)
    path_el += std::to_string(k) + " " + std::to_string(k + 1) + "\n";
  WriteFile(dir / "path.el", path_el);
  ASSERT_EQ(RunSgraph({"convert", "-i", dir / "path.el", "-o", dir / "path.bin"}).exit_code, 0);

  const std::string bytes = ReadFile(dir / "path.bin");
  const auto word = [&](uint64_t k) {
    uint32_t value = 0;
    // Builds a little-endian word from its highest byte down: bytes 68 0 0 0 give 68. The cast
    // keeps a byte above 127 from being sign-extended into the higher bits.
    for (int b = 3; b >= 0; --b) value = value << 8 | static_cast<unsigned char>(bytes[4 * k + b]);
    return value;
  };
  // The record loop and the expected byte count below both rest on this value, so the test stops
  // here if the first word differs.
  ASSERT_EQ(word(0), 68u);
  // The set drops repeated edges and sorts by number, first by the smaller end and then by the
  // larger, as the el output does.
  std::set<std::pair<uint32_t, uint32_t>> edges;
  for (uint64_t j = 0; j < 68; ++j) {
    // Word 0 is the count, so record j lies in words 1 + 2j and 2 + 2j; the last, j = 67, ends at
    // word 136.
    const uint32_t u = word(1 + 2 * j), v = word(2 + 2 * j);
    // The graph is undirected without self-loops: 5 3 and 3 5 become the one edge 3 5, and 4 4 is
    // left out.
    if (u != v) edges.insert({std::min(u, v), std::max(u, v)});
  }
  std::string expected;
  for (const auto& [u, v] : edges) expected += std::to_string(u) + " " + std::to_string(v) + "\n";

  // The explicit -f bel overrides the .bin extension, which would otherwise select the right
  // format.
  const RunResult run = RunSgraph({"-f", "bel", "convert", "-F", "el", "-i", dir / "path.bin"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  // The count takes 4 bytes and the records 8 * 68 = 544, so the warning must report the file's
  // size less 548.
  const std::string warning = "Warning: " + dir / "path.bin" + " has " +
                              std::to_string(bytes.size() - 4 - 8 * 68) +
                              " bytes after the 68 records its count gives, which bel ignores; "
                              "is it a bin file? (use -f bin to read it as one)";
  EXPECT_EQ(Warnings(run), Lines{warning});
  EXPECT_TRUE(WarnsFirst(run, warning)) << run.err;

  // Follows the warning's own advice: the same file read as bin gives back the path, with no
  // warning.
  const RunResult as_bin = RunSgraph({"-f", "bin", "convert", "-F", "el", "-i", dir / "path.bin"});
  EXPECT_EQ(as_bin.out, path_el);
  EXPECT_EQ(Warnings(as_bin), Lines{});
}

// Several sub-commands read the input once each; each warning is given once,
// also through gzip; standard input, redirected or a pipe, is looked at too.
TEST(ShapeWarning, ARunWarnsOnceOfEachThingItsInputShows) {
  TempDir dir;
  // One file with two mistakes, a comment line and a third column, so that two different warnings
  // are due.
  WriteFile(dir / "g.el", "# u v weight\n0 1 1\n1 2 1\n2 0 1\n");
  ASSERT_EQ(std::system(("gzip -c " + dir / "g.el > " + dir / "g.el.gz").c_str()), 0);
  for (const std::string name : {"g.el", "g.el.gz"}) {
    const std::string path = dir / name;
    const RunResult run =
        RunSgraph({"-f", "el", "-i", path, "info", "triangle_counting", "degeneracy"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The list must match exactly, so a warning repeated by the second or third sub-command fails.
    // The parentheses around Lines keep the macro from splitting its arguments at the commas
    // within the braces.
    EXPECT_EQ(Warnings(run),
              (Lines{"Warning: " + path +
                         " starts with a comment line; its numbers are read as node ids (use "
                         "--lines to skip comment lines)",
                     "Warning: " + path +
                         " has 3 fields a line, as in '0 1 1': probably edges with more columns; "
                         "el reads every number as a node id (use --lines to take the first two "
                         "fields of each line)"}))
        << name;
  }
  WriteFile(dir / "two.tsv", "3466\t937\n3466\t5233\n");
  // Standard input has no path, so the warning names it in words.
  const std::string warning =
      "Warning: standard input has 2 fields a line, as in '3466\t937': probably an edge list of "
      "two columns; tsv reads three numbers an edge, the third a weight (use -f el to read it)";
  EXPECT_EQ(Warnings(RunSgraph({"-f", "tsv", "info"}, ReadFile(dir / "two.tsv"))), Lines{warning});
  EXPECT_EQ(Warnings(RunSgraphInShell("cat " + dir / "two.tsv" + " | ", {"-f", "tsv", "info"})),
            Lines{warning});
}

TEST(ShapeWarning, FilesThatFitTheirFormatAreNotWarnedOf) {
  for (const std::string name :
       {"tiny.el", "tiny.tsv", "tiny.nde", "tiny.oly", "tiny.mtx", "tiny.bin", "tiny.bel"}) {
    const RunResult run = RunSgraph({"info", "triangle_counting", "-i", Fixture(name)});
    ASSERT_EQ(run.exit_code, 0) << name << ": " << run.err;
    EXPECT_EQ(Warnings(run), Lines{}) << name;
  }
  // Standard input has no extension to go by either, so the format is given with -f.
  for (const std::string format : {"el", "tsv", "nde", "oly"}) {
    const RunResult run = RunSgraph({"-f", format, "info"}, ReadFile(Fixture("tiny." + format)));
    EXPECT_EQ(Warnings(run), Lines{}) << format;
  }
}

// The downloaded graphs (two columns after their comment lines): with --lines
// no warning; without, at most that of their comment lines.
TEST(ShapeWarning, DownloadedGraphsAreNotWarnedOfTheirShape) {
  for (const char* file : {"out.subelj_euroroad_euroroad.gz", "out.opsahl-powergrid.gz",
                           "ca-GrQc.txt.gz", "email-Eu-core.txt.gz", "facebook_combined.txt.gz",
                           "Wiki-Vote.txt.gz", "Email-Enron.txt.gz", "soc-Slashdot0902.txt.gz"}) {
    const std::string path = Dataset(file);
    // The skip leaves the whole test at the first file that is missing, so the files after it in
    // the list are not tried.
    if (!FileExists(path)) GTEST_SKIP() << "dataset not available: " << path;
    const RunResult lines = RunSgraph({"--quiet", "--lines", "-f", "el", "-i", path, "info"});
    ASSERT_EQ(lines.exit_code, 0) << file << ": " << lines.err;
    EXPECT_EQ(Warnings(lines), Lines{}) << file;
    const RunResult plain = RunSgraph({"--quiet", "-f", "el", "-i", path, "info"});
    // A run without warnings passes too, as the loop then has nothing to check; a warning about
    // the number of fields fails.
    for (const std::string& warning : Warnings(plain))
      EXPECT_NE(warning.find("starts with a comment line"), std::string::npos) << warning;
  }
}

}  // namespace
