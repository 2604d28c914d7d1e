// The mtx reader and writer through `convert`. Every input is read twice:
// from a file, which is mapped and parsed in chunks of lines, and from
// standard input, which is read line by line; both must give the same graph,
// message and progress lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kBanner = "%%MatrixMarket matrix coordinate pattern symmetric\n";

// A run on standard input and on a file holding the same text. The file's
// name in messages is replaced by "standard input" for the comparison.
struct BothWays {
  // By the time the two are compared, mapped.err no longer holds the path of the temporary file;
  // the graph on standard output is kept as the run gave it.
  RunResult piped, mapped;
};

// Replaces every occurrence of `from`, which must not be empty: an empty string is found at every
// position, so the loop would not end with a non-empty `to`.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// `before` goes ahead of the command word: {"-t", "3"} gives `-t 3 convert ...`. Neither run names
// an output, so the graph comes back in RunResult::out.
BothWays ConvertMtx(const std::string& input, const std::string& to,
                    const std::vector<std::string>& before = {}) {
  TempDir dir;
  WriteFile(dir / "g.mtx", input);
  std::vector<std::string> piped = before, mapped = before;
  // Standard input has no file name to tell the format by, so this run has to say `-f mtx`. The
  // mapped run leaves it out and has only the file itself, g.mtx, to go by.
  for (const std::string& arg : Lines{"convert", "-f", "mtx", "-F", to}) piped.push_back(arg);
  for (const std::string& arg : Lines{"convert", "-i", dir / "g.mtx", "-F", to})
    mapped.push_back(arg);
  // Both runs are over before `dir` goes out of scope, so the file is there for as long as the
  // second one reads it.
  BothWays runs{RunSgraph(piped, input), RunSgraph(mapped)};
  runs.mapped.err = Replace(runs.mapped.err, dir / "g.mtx", "standard input");
  return runs;
}

// The same outcome both ways; returns the piped run.
RunResult ExpectSameBothWays(const BothWays& runs, const std::string& what) {
  // These have to be EXPECT checks: the ASSERT macros return without a value, which does not
  // compile in a function that returns a RunResult. All four comparisons are therefore made even
  // when the first one fails.
  EXPECT_EQ(runs.mapped.exit_code, runs.piped.exit_code) << what;
  EXPECT_EQ(runs.mapped.out, runs.piped.out) << what;
  EXPECT_EQ(runs.mapped.ErrLines(), runs.piped.ErrLines()) << what;
  EXPECT_EQ(runs.mapped.Progress(), runs.piped.Progress()) << what;
  return runs.piped;
}

// Indices in mtx start at 1 and in oly at 0, with the smaller end first: entry "2 1" becomes edge
// "0 1". The oly node count comes from the size line, not from the largest index, so "7 7 2" gives
// 7 nodes though no entry goes above 5. In the diagonal case, "1 1" and "3 3" are dropped and "2
// 1", "1 2", "2 1" become one edge, hence "3 1".
TEST(MtxFormat, ReadingRules) {
  const struct {
    const char* what;
    std::string input;
    std::string oly;  // the graph read, as an oly file
  } cases[] = {
      {"worked example", kBanner + "3 3 3\n2 1\n3 1\n3 2\n", "3 3\n0 1\n0 2\n1 2\n"},
      {"banner words in any case", "%%matrixmarket MATRIX Coordinate Pattern GENERAL\n2 2 1\n2 1\n",
       "2 1\n0 1\n"},
      {"comments and blank lines",
       kBanner + "% made by hand\n\n  % indented\n3 3 2\n% between\n\n2 "
                 "1\n3 2\n",
       "3 2\n0 1\n1 2\n"},
      {"isolated trailing nodes kept", kBanner + "7 7 2\n2 1\n5 3\n", "7 2\n0 1\n2 4\n"},
      {"no entries", kBanner + "4 4 0\n", "4 0\n"},
      {"no rows", kBanner + "0 0 0\n", "0 0\n"},
      {"diagonal dropped, both triangles merged",
       "%%MatrixMarket matrix coordinate pattern general\n3 3 5\n1 1\n2 1\n1 2\n3 3\n2 1\n",
       "3 1\n0 1\n"},
      {"integer values ignored",
       "%%MatrixMarket matrix coordinate integer symmetric\n3 3 2\n2 1 "
       "-7\n3 1 12\n",
       "3 2\n0 1\n0 2\n"},
      {"real values ignored",
       "%%MatrixMarket matrix coordinate real skew-symmetric\n3 3 2\n2 1 "
       "-1.5e-3\n3 2 4\n",
       "3 2\n0 1\n1 2\n"},
      {"complex values ignored",
       "%%MatrixMarket matrix coordinate complex hermitian\n3 3 1\n3 1 0.5 -2\n", "3 1\n0 2\n"},
      {"tabs, CR LF and no last line feed", kBanner + "3\t3\t2\r\n2\t1\r\n\t3  2 ",
       "3 2\n0 1\n1 2\n"},
      {"leading zeros", kBanner + "3 3 1\n003 01\n", "3 1\n0 2\n"},
      {"CR line ends (old Mac exports)",
       "%%MatrixMarket matrix coordinate pattern general\r% c\r3 3 2\r2 1\r% c\r3 2\r",
       "3 2\n0 1\n1 2\n"},
      {"a CR end, then CR LF: an empty line", kBanner + "3 3 2\r\r\n2 1\r\r\n3 2",
       "3 2\n0 1\n1 2\n"},
      {"entries after 5000 blanks",
       kBanner + "3 3 2\n" + std::string(5000, ' ') + "2 1\n3" + std::string(5000, '\t') + "2\n",
       "3 2\n0 1\n1 2\n"},
      {"an index of 5000 leading zeros", kBanner + "3 3 1\n" + std::string(5000, '0') + "2 1\n",
       "3 1\n0 1\n"},
      {"the size line after 5000 blanks", kBanner + std::string(5000, ' ') + "3 3 1\n2 1\n",
       "3 1\n0 1\n"},
      {"banner words 5000 blanks apart",
       "%%MatrixMarket" + std::string(5000, ' ') +
           "matrix coordinate pattern general\n2 2 1\n2 1\n",
       "2 1\n0 1\n"},
  };
  for (const auto& c : cases) {
    // The piped run comes back after being compared with the mapped one, so the checks below hold
    // for both.
    const RunResult run = ExpectSameBothWays(ConvertMtx(c.input, "oly"), c.what);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.oly) << c.what;
  }
}

// Traces the counts: of the four entries, "3 3" is dropped while reading, which leaves 3 edges
// read; "2 1" and "1 2" are then merged, which leaves 2 to copy, count and write.
TEST(MtxFormat, ProgressLinesOfReadingAndWriting) {
  const RunResult run =
      ExpectSameBothWays(ConvertMtx(kBanner + "4 4 4\n2 1\n3 3\n3 1\n1 2\n", "mtx"), "progress");
  // The writer puts the larger index first and starts at 1, so edge 0-1 is written as "2 1". The
  // size line gives the 2 edges kept, not the 4 entries read, and still has 4 rows though node 4
  // has no edge.
  EXPECT_EQ(run.out, kBanner + "4 4 2\n2 1\n3 1\n");
  EXPECT_EQ(run.Progress(),
            (Lines{"Reading edges: 3", "Cleaning adj lists: 2", "Computing maximum node: 2",
                   "Copying edges: 2", "Computing degrees: 4", "Counting edges: 2",
                   "Outputting edges: 2"}));
}

TEST(MtxFormat, RefusalsNameTheInputAndTheLine) {
  using namespace std::string_literals;  // NUL bytes inside the inputs
  const std::string general = "%%MatrixMarket matrix coordinate real general\n";
  const struct {
    const char* what;
    // A std::string keeps its length, so a NUL does not end it. A literal without the `s` suffix
    // would be cut at its first NUL: the input would stop after "2 x" and the message would name
    // 'x' instead of 'x?y'.
    std::string input;
    std::string message;
  } cases[] = {
      {"empty input", "",
       "standard input does not start with a Matrix Market banner (%%MatrixMarket matrix "
       "coordinate <field> <symmetry>)"},
      {"no banner", "3 3 1\n2 1\n",
       "standard input does not start with a Matrix Market banner (%%MatrixMarket matrix "
       "coordinate <field> <symmetry>)"},
      {"a comment, not the banner", "% %%MatrixMarket matrix coordinate pattern general\n",
       "standard input does not start with a Matrix Market banner (%%MatrixMarket matrix "
       "coordinate <field> <symmetry>)"},
      {"array format", "%%MatrixMarket matrix array real general\n3 3\n1\n",
       "standard input holds a Matrix Market 'matrix array': only 'matrix coordinate' files hold "
       "a graph"},
      {"another object", "%%MatrixMarket vector coordinate real general\n",
       "standard input holds a Matrix Market 'vector coordinate': only 'matrix coordinate' files "
       "hold a graph"},
      {"unknown field", "%%MatrixMarket matrix coordinate double general\n",
       "standard input: unknown Matrix Market field 'double' (one of pattern, integer, real, "
       "complex)"},
      {"missing symmetry", "%%MatrixMarket matrix coordinate pattern\n",
       "standard input: unknown Matrix Market symmetry '' (one of general, symmetric, "
       "skew-symmetric, hermitian)"},
      {"no size line", kBanner + "% only comments\n",
       "standard input ends before the size line of its Matrix Market header"},
      {"size line of two numbers", kBanner + "3 3\n",
       "line 2 of standard input: the size line must give the rows, the columns and the entries"},
      {"rows and columns differ", general + "% a comment\n3 4 1\n2 1 1.0\n",
       "line 3 of standard input: the matrix has 3 rows and 4 columns; a graph needs as many rows "
       "as columns"},
      {"more rows than a graph holds", kBanner + "4294967296 4294967296 0\n",
       "line 2 of standard input: 4294967296 rows are more nodes than a graph holds (at most "
       "4294967295)"},
      {"index 0", kBanner + "3 3 2\n2 1\n0 1\n",
       "line 4 of standard input: index 0 is out of range (indices start at 1)"},
      {"index above the rows", kBanner + "3 3 2\n2 1\n% comment\n3 4\n",
       "line 5 of standard input: index 4 is out of range (the size line gives 3 rows)"},
      {"index far above the rows", kBanner + "3 3 1\n99999999999999999999999 1\n",
       "line 3 of standard input: index 99999999999999999999999 is out of range (the size line "
       "gives 3 rows)"},
      {"not a number", kBanner + "3 3 1\n2 x\n", "line 3 of standard input: 'x' is not an index"},
      {"a real index", kBanner + "3 3 1\n2.0 1\n",
       "line 3 of standard input: '2.0' is not an index"},
      {"a NUL in an index", kBanner + "3 3 1\n2 x\0y\n"s,
       "line 3 of standard input: 'x?y' is not an index"},
      {"a NUL in the field", "%%MatrixMarket matrix coordinate pat\0tern general\n"s,
       "standard input: unknown Matrix Market field 'pat?tern' (one of pattern, integer, real, "
       "complex)"},
      {"control bytes in the object",
       "%%MatrixMarket ma\0trix coord\x1b[2Jinate pattern general\n"s,
       "standard input holds a Matrix Market 'ma?trix coord?[2Jinate': only 'matrix coordinate' "
       "files hold a graph"},
      {"one index", kBanner + "3 3 1\n2\n", "line 3 of standard input: an entry needs two indices"},
      {"fewer entries", kBanner + "3 3 3\n2 1\n3 1\n",
       "standard input ends after 2 of the 3 entries of its size line"},
      {"more entries", kBanner + "3 3 2\n2 1\n3 1\n\n3 2\n",
       "line 6 of standard input: more entries than the 2 of the size line"},
      {"more entries before a bad one", kBanner + "3 3 1\n2 1\nx y\n",
       "line 4 of standard input: more entries than the 1 of the size line"},
      {"a bad entry after 5000 blanks", kBanner + "3 3 1\n" + std::string(5000, ' ') + "2 x\n",
       "line 3 of standard input: 'x' is not an index"},
      {"the line of a bad entry, CR ends", kBanner + "3 3 2\r2 1\r\r\n0 1\r",
       "line 5 of standard input: index 0 is out of range (indices start at 1)"},
  };
  for (const auto& c : cases) {
    const RunResult run = ExpectSameBothWays(ConvertMtx(c.input, "el"), c.what);
    EXPECT_EQ(run.exit_code, 1) << c.what;
    // The whole list is compared, so a second error line fails the case as much as a wrong message
    // does.
    EXPECT_EQ(run.ErrLines(), Lines{c.message}) << c.what;
    // Nothing may reach standard output, even when good entries came before the refused one.
    EXPECT_EQ(run.out, "") << c.what;
  }
}

TEST(MtxFormat, ZeroNodesRoundTrip) {
  const RunResult to_mtx = RunSgraph({"convert", "-f", "nde", "-F", "mtx"}, "0\n");
  // The second run is fed this run's output, so going on after a failure would only test the
  // reader on an unrelated input.
  ASSERT_EQ(to_mtx.exit_code, 0) << to_mtx.err;
  EXPECT_EQ(to_mtx.out, kBanner + "0 0 0\n");
  const RunResult back = RunSgraph({"convert", "-f", "mtx", "-F", "nde"}, to_mtx.out);
  EXPECT_EQ(back.out, "0\n");
}

// Several chunks of lines: comments, blank lines and diagonal entries spread
// over them, so that chunks keep different numbers of pairs; an error far
// into the input; LF or CR line ends; the graph, messages and progress the
// same at one and three threads, and as the line-by-line reader gives them.
TEST(MtxFormat, ChunksOfLinesGiveTheLineReadersResultsAtEveryThreadCount) {
  // Gives more than six million bytes of entries, enough for the mapped reader to cut into several
  // chunks.
  const uint64_t rows = 60000, entries = 400000;
  std::string body;
  uint64_t state = 12345;
  for (uint64_t k = 0; k < entries; ++k) {
    // A linear congruential generator with a fixed start, so each run of the test builds the same
    // body. The unsigned product wraps modulo 2^64 as intended. The lowest bits of such a
    // generator repeat after short periods, so the indices are taken from higher ones.
    state = state * 6364136223846793005u + 1442695040888963407u;
    const uint64_t i = (state >> 33) % rows + 1, j = (state >> 13) % rows + 1;
    // Each 97th entry, from k = 0 on, repeats its row as its column. These 4124 diagonal entries
    // count towards the size line but are dropped from the graph, so the number of entries in a
    // chunk does not tell how many pairs it keeps.
    body += std::to_string(i) + " " + std::to_string(k % 97 == 0 ? i : j) + " 1.25\n";
    // Comments and blank lines count as lines but not as entries, so a chunk's line count and
    // entry count drift apart; error messages need the first, the size line check the second.
    if (k % 1013 == 0) body += "% a comment line\n";
    if (k % 2029 == 0) body += "\n";
  }
  // Stops before the entry count, so that each case can append its own, true or false.
  const std::string head = "%%MatrixMarket matrix coordinate real general\n% generated\n" +
                           std::to_string(rows) + " " + std::to_string(rows) + " ";
  const std::string whole = head + std::to_string(entries) + "\n" + body;
  // The start of a line about nine tenths into the body: one past the last line feed at or before
  // that point. The "0 1" inserted here is thus a line of its own and splits no entry.
  const size_t late = body.rfind('\n', body.size() * 9 / 10) + 1;
  // A bad index far in must be reported although another chunk may hold surplus entries: the
  // inserted "0 1" also makes 400001 entries for a size line of 400000, but it comes first. With a
  // size line of 399995, the 399996th entry is the one refused; with 400001, the input ends one
  // short.
  const struct {
    const char* what;
    std::string input;
    int exit_code;
  } cases[] = {
      {"whole", whole, 0},
      {"bad index late",
       head + std::to_string(entries) + "\n" + body.substr(0, late) + "0 1\n" + body.substr(late),
       1},
      {"one entry fewer than the size line", head + std::to_string(entries + 1) + "\n" + body, 1},
      {"size line short of the entries", head + std::to_string(entries - 5) + "\n" + body, 1},
      {"CR line ends", Replace(whole, "\n", "\r"), 0},
      {"bad index late, CR line ends",
       Replace(head + std::to_string(entries) + "\n" + body.substr(0, late) + "0 1\n" +
                   body.substr(late),
               "\n", "\r"),
       1},
  };
  for (const auto& c : cases) {
    const BothWays at_one = ConvertMtx(c.input, "oly", {"-t", "1"});
    const BothWays at_three = ConvertMtx(c.input, "oly", {"-t", "3"});
    // Links the runs: piped and mapped agree at one thread here and at three threads below, and
    // the last checks tie three threads to one, so all four runs must agree.
    const RunResult run = ExpectSameBothWays(at_one, c.what);
    ExpectSameBothWays(at_three, c.what);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what << ": " << run.err;
    // Compared inside EXPECT_TRUE, so a mismatch prints the name of the case and not two whole
    // graphs.
    EXPECT_TRUE(at_three.mapped.out == run.out) << c.what;
    EXPECT_EQ(at_three.mapped.ErrLines(), run.ErrLines()) << c.what;
    EXPECT_EQ(at_three.mapped.Progress(), run.Progress()) << c.what;
  }
}

}  // namespace
