// --lines through the executable: the line rule on el and tsv input (comments,
// blank lines, extra fields, LF, CR LF and CR ends, commas, no last line end,
// weights of any number), each refusal with its line number, the refusal of
// the other formats, and the same graph, progress lines and first bad line as
// the number-stream reader of the same records, plain and gzip-compressed and
// with CR line ends, at one thread and at three. Without --lines, the warning
// of an input that starts with a comment line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// With no -i or -o the input goes in on standard input and the graph comes back on standard
// output, so each case can compare edges as plain text. The output is normalised: "2 1" and "1 2"
// both come back as the single line "1 2", and "1 1" disappears.
RunResult ConvertLines(const std::string& format, const std::string& input) {
  return RunSgraph({"--lines", "convert", "-f", format, "-F", "el"}, input);
}

TEST(LineMode, RecordsAreTheFirstFieldsOfTheLinesThatAreNotComments) {
  // Expected outputs are edges as el text. The header row shows what is at stake: if "# Nodes: 5
  // Edges: 3" were not skipped, its digits would be taken for node ids. In the row with mixed
  // ends, "0 1\r\r\n" is a record ended by a CR and then an empty line ended by CR LF, not one
  // line with a stray byte.
  const struct {
    const char* what;
    const char* format;
    std::string input;
    std::string output;
  } cases[] = {
      {"comments with digits", "el", "# Nodes: 5 Edges: 3\n% 3 5 5\n0 1\n1 2\n", "0 1\n1 2\n"},
      {"comment after blanks", "el", "  \t# 7 8 9\n0 1\n", "0 1\n"},
      {"comment between records", "el", "0 1\n#9\n1 2\n%\n2 3\n", "0 1\n1 2\n2 3\n"},
      {"blank lines", "el", "\n0 1\n   \n\t\n\n1 2\n\n", "0 1\n1 2\n"},
      {"extra fields ignored", "el", "1 2 1 1234567890\n2 3 -1 0.5 words\n", "1 2\n2 3\n"},
      {"CRLF", "el", "# c 1\r\n0\t1\r\n1\t2\r\n", "0 1\n1 2\n"},
      {"no last line feed", "el", "0 1\n1 2", "0 1\n1 2\n"},
      {"no last line feed after CR", "el", "0 1\r\n1 2\r", "0 1\n1 2\n"},
      {"commas", "el", "0,1\n1, 2\n2 ,3,\n", "0 1\n1 2\n2 3\n"},
      {"leading zeros", "el", "007 0008\n", "7 8\n"},
      {"self-loops and repeats dropped", "el", "1 1\n2 1\n1 2\n", "1 2\n"},
      {"only comments", "el", "% sym unweighted\n% 1417 1174 1174\n", ""},
      {"empty input", "el", "", ""},
      {"tsv weight", "tsv", "% w\n0\t1\t1\n1\t0\t7\n1,2,3,extra\n", "0 1\n1 2\n"},
      {"tsv weight any number", "tsv", "0 1 0.5\n1 2 -1\n2 3 1e-3\n3 4 nan\n4 5 -INF\n5 6 0x1p3\n",
       "0 1\n1 2\n2 3\n3 4\n4 5\n5 6\n"},
      {"CR line ends (old Mac exports)", "el", "0 1\r1 2\r2 3\r", "0 1\n1 2\n2 3\n"},
      {"a CR end, then CR LF: an empty line", "el", "0 1\r\r\n1 2\r\n\r2 3", "0 1\n1 2\n2 3\n"},
      {"a comment ended by a CR", "el", "# 7 8\r0 1\n% 9 9\r\n1 2\r", "0 1\n1 2\n"},
      {"records after 5000 blanks", "el",
       std::string(5000, ' ') + "0 1\n1" + std::string(5000, '\t') + "2\n", "0 1\n1 2\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = ConvertLines(c.format, c.input);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.output) << c.what;
    // Skipped comments, blank lines and extra fields must also be silent: even an input whose
    // first line is a comment gives no warning under --lines.
    EXPECT_EQ(run.ErrLines(), Lines{}) << c.what;
  }
}

TEST(LineMode, ALineThatBreaksTheRuleIsRefusedWithItsNumber) {
  const std::string where = "line 2 of standard input: ";
  const struct {
    // The id cases sit on the boundary: 4294967294 is the largest id, so 4294967295 is the first
    // one refused. A long word is quoted by its first 40 bytes and "...", as the case of 50
    // letters shows.
    const char* format;
    std::string input;
    std::string message;
  } cases[] = {
      {"el", "0 1\nx 2\n", "'x' is not a node id"},
      {"el", "0 1\n1 2x\n", "'2x' is not a node id"},
      {"el", "0 1\n-1 2\n", "'-1' is not a node id"},
      {"el", "0 1\n1.5 2\n", "'1.5' is not a node id"},
      {"el", "0 1\n1 # two\n", "'#' is not a node id"},
      {"el", "0 1\n1\n", "too few fields (a record is two node ids)"},
      {"el", "0 1\n1,\r\n", "too few fields (a record is two node ids)"},
      {"el", "0 1\n1", "too few fields (a record is two node ids)"},
      {"el", "0 1\n4294967295 1\n",
       "'4294967295' is too large for a node id (ids must be at most 4294967294)"},
      {"el", "0 1\n1 99999999999999999999999\n",
       "'99999999999999999999999' is too large for a node id (ids must be at most 4294967294)"},
      {"el", "0 1\n1 " + std::string(50, 'y') + "\n",
       "'" + std::string(40, 'y') + "...' is not a node id"},
      {"tsv", "0 1 1\n1 2\n", "too few fields (a record is two node ids and a weight)"},
      {"tsv", "0 1 1\n1 2 0.5x\n", "'0.5x' is not a weight"},
      {"tsv", "0 1 1\n1 2 1e\n", "'1e' is not a weight"},
      {"el", "0 1\rx 2\r", "'x' is not a node id"},
      {"el", "0 1\r\n1\r2 3\r", "too few fields (a record is two node ids)"},
      {"el", "0 1\n" + std::string(5000, ' ') + "x 2\n", "'x' is not a node id"},
  };
  for (const auto& c : cases) {
    const RunResult run = ConvertLines(c.format, c.input);
    EXPECT_EQ(run.exit_code, 1) << c.input;
    // Exactly one line is expected, so a refusal is neither repeated nor followed by other
    // messages.
    EXPECT_EQ(run.ErrLines(), Lines{where + c.message}) << c.input;
    EXPECT_EQ(run.out, "") << c.input;
  }
  // A named input is named as it was given.
  TempDir dir;
  WriteFile(dir / "g.el", "0 1\nx 2\n");
  const RunResult named = RunSgraph({"--lines", "convert", "-i", dir / "g.el", "-F", "el"});
  EXPECT_EQ(named.exit_code, 1);
  // The operator / binds tighter than +, so the path is joined first and then set into the
  // message.
  EXPECT_EQ(named.ErrLines(), Lines{"line 2 of " + dir / "g.el" + ": 'x' is not a node id"});
}

// --names and --header read lines by the same rule: CR, CR LF and LF ends give
// the same graph, and a refused line the same number.
TEST(LineMode, NamesAndHeaderEndLinesAtCrAsAtLineFeed) {
  // With the header and the comment skipped this is the triangle x, y, z. The blank line before
  // the last record must not end the input.
  const std::string lf = "from,to\nx,y\n# c\ny,z\n\nz,x\n";
  const std::string bad = "from,to\nx,y\ny\n";
  for (const std::string end : {"\r", "\r\n"}) {
    // Replaces each line feed by the line end under test, leaving all other bytes alone, so the
    // line numbers stay those of the LF text.
    const auto ended = [&](std::string text) {
      std::string out;
      for (const char c : text) out += c == '\n' ? end : std::string(1, c);
      return out;
    };
    // Names need the text with letters, while --lines would refuse 'x' as a node id and so gets
    // numeric records under its own header "a b". The options go before the sub-command.
    for (const Lines& options : {Lines{"--names", "--header"}, Lines{"--lines", "--header"}}) {
      Lines args = options;
      for (const char* arg : {"convert", "-f", "el", "-F", "el"}) args.push_back(arg);
      // The run on LF text is the reference for the same text with other line ends.
      const RunResult want = RunSgraph(args, options[0] == "--names" ? lf : "a b\n0 1\n1 2\n");
      const RunResult got =
          RunSgraph(args, ended(options[0] == "--names" ? lf : "a b\n0 1\n1 2\n"));
      EXPECT_EQ(got.exit_code, 0) << got.err;
      EXPECT_EQ(got.out, want.out) << options[0];
      EXPECT_EQ(got.Progress(), want.Progress()) << options[0];
    }
    const RunResult refused = RunSgraph({"--names", "--header", "convert", "-f", "el"}, ended(bad));
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.ErrLines(),
              Lines{"line 3 of standard input: too few fields (a record is two names)"});
  }
  // The header is judged by all its bytes, however many separators come first.
  const RunResult late_header =
      RunSgraph({"--lines", "--header", "convert", "-f", "el", "-F", "el"},
                std::string(5000, ',') + "from to\r0 1\r");
  EXPECT_EQ(late_header.out, "0 1\n") << late_header.err;
}

TEST(LineMode, OtherInputFormatsAreRefused) {
  for (const char* format : {"nde", "oly", "bin", "bel"}) {
    // No -f is given, so the format comes from the ending of the fixture's name.
    const RunResult run =
        RunSgraph({"--lines", "convert", "-i", Fixture("tiny." + std::string(format)), "-F", "el"});
    EXPECT_EQ(run.exit_code, 1) << format;
    EXPECT_EQ(run.ErrLines(),
              Lines{"--lines reads el and tsv input only, not " + std::string(format)});
    EXPECT_EQ(run.out, "");
  }
  // Globally, so also with a format named after the sub-command.
  const RunResult named = RunSgraph({"info", "-f", "nde", "--lines"}, "1\n0 0\n");
  EXPECT_EQ(named.ErrLines(), Lines{"--lines reads el and tsv input only, not nde"});
}

// About 2 MiB of records behind a comment header, so that a mapped input is
// read in several chunks; every 1000th line a comment, every 777th blank.
std::string CommentedRecords(int records) {
  // The header's numbers lie outside the ids of the records, which are 0 to 2999: if the line were
  // read as a record, the graph would gain nodes up to 250000 and differ from the reference. Its
  // lines mix LF and CR LF ends.
  std::string text = "# Directed graph\n# Nodes: 3000 Edges: 250000\n# FromNodeId\tToNodeId\r\n";
  uint64_t x = 12345;
  for (int k = 0; k < records; ++k) {
    // Unsigned arithmetic wraps by definition, and the start value is fixed, so every run builds
    // the same text.
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    text += std::to_string((x >> 33) % 3000) + "\t" + std::to_string((x >> 13) % 3000) + "\r\n";
    if (k % 1000 == 999) text += "% 17 19\n";
    // This holds at k = 0 too, so a blank line follows the very first record.
    if (k % 777 == 0) text += "\n";
  }
  return text;
}

// Strips what the line rule skips, for the number-stream reader.
std::string WithoutComments(const std::string& text) {
  // Judges a line by its first byte and splits at line feeds only, so it must be given text whose
  // comments start in the first column, before any change to CR ends. Blank lines stay, since the
  // number-stream reader passes over white space.
  std::string kept;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    // The last line may lack a line feed; npos + 1 would wrap to 0 and start the loop over for
    // ever.
    end = end == std::string::npos ? text.size() : end + 1;
    if (text[at] != '#' && text[at] != '%') kept.append(text, at, end - at);
    at = end;
  }
  return kept;
}

// The text with every line end a CR alone.
std::string WithCrEnds(const std::string& text) {
  std::string ended;
  for (size_t at = 0; at < text.size(); ++at) {
    // Drops the CR of a CR LF, whose line feed then becomes the one CR: "1\r\n2\n" gives "1\r2\r".
    // The number of line ends stays the same, so a bad line keeps its number.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    ended += text[at] == '\n' ? '\r' : text[at];
  }
  return ended;
}

TEST(LineMode, SameGraphAndFirstBadLineOnOneThreadAndOnThreePlainAndGzip) {
  TempDir dir;
  const std::string text = CommentedRecords(200000);
  WriteFile(dir / "g.el", text);
  WriteFile(dir / "cr.el", WithCrEnds(text));
  WriteFile(dir / "plain.el", WithoutComments(text));
  // The redirection is part of the joined string: dir / "g.el > " gives the path followed by " >
  // ", and the second path comes after it.
  ASSERT_EQ(std::system(("gzip -c " + dir / "g.el > " + dir / "g.el.gz").c_str()), 0);
  // The reference run reads the stripped text without --lines, so the two readers are checked
  // against each other.
  const RunResult expected = RunSgraph({"convert", "-i", dir / "plain.el", "-o", dir / "want.bin"});
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  // A bad line far into the file, after a comment line and before another.
  std::string bad = text;
  // The 8 is the length of "% 17 19\n", which puts the insertion at the start of the next line. A
  // comment follows every 1000 records, so one is found past two thirds of the text.
  const size_t at = bad.find("% 17 19\n", bad.size() * 2 / 3) + 8;
  bad.insert(at, "12 x\n# 1\n");
  const uint64_t bad_line = std::count(bad.begin(), bad.begin() + at, '\n') + 1;
  WriteFile(dir / "bad.el", bad);
  ASSERT_EQ(std::system(("gzip -c " + dir / "bad.el > " + dir / "bad.el.gz").c_str()), 0);
  WriteFile(dir / "crbad.el", WithCrEnds(bad));
  ASSERT_EQ(std::system(("gzip -c " + dir / "crbad.el > " + dir / "crbad.el.gz").c_str()), 0);
  for (const char* threads : {"1", "3"}) {
    for (const std::string name : {"g.el", "g.el.gz", "cr.el"}) {
      const RunResult run =
          RunSgraph({"-t", threads, "--lines", "convert", "-i", dir / name, "-o", dir / "got.bin"});
      // Must stop the test on failure: got.bin is reused, and one left by an earlier run would
      // compare equal.
      ASSERT_EQ(run.exit_code, 0) << run.err;
      // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
      EXPECT_TRUE(ReadFile(dir / "got.bin") == ReadFile(dir / "want.bin")) << name << threads;
      EXPECT_EQ(run.Progress(), expected.Progress()) << name << " at " << threads;
      EXPECT_EQ(run.ErrLines(), Lines{}) << name;
    }
    for (const std::string name : {"bad.el", "bad.el.gz", "crbad.el", "crbad.el.gz"}) {
      const RunResult run = RunSgraph(
          {"-t", threads, "--lines", "convert", "-i", dir / name, "-o", dir / "none.bin"});
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.ErrLines(), Lines{"line " + std::to_string(bad_line) + " of " + dir / name +
                                      ": 'x' is not a node id"})
          << name << " at " << threads;
      // No run here may succeed, so one name serves them all, and its absence shows that a refusal
      // leaves no output file.
      EXPECT_FALSE(FileExists(dir / "none.bin"));
    }
  }
}

TEST(LineMode, ReadOptionsOfTheCommandsHold) {
  const std::string text = "# a triangle and a tail\n0 1\n1 2\n2 0\n2 3\n";
  // Two sub-commands share one read of standard input, so the line rule must hold for a graph used
  // by both.
  const RunResult lines =
      RunSgraph({"--lines", "-f", "el", "degeneracy", "triangle_counting"}, text);
  const RunResult plain =
      RunSgraph({"-f", "el", "degeneracy", "triangle_counting"}, WithoutComments(text));
  ASSERT_EQ(lines.exit_code, 0) << lines.err;
  EXPECT_EQ(lines.ErrLines(), plain.ErrLines());
  EXPECT_EQ(lines.Progress(), plain.Progress());
}

// The warning comes before the first progress line and changes nothing read.
TEST(CommentWarning, AnInputStartingWithACommentLineIsReadByItsFormatWithAWarning) {
  // Expected only for el and tsv, the formats --lines accepts; for nde and oly the advice would
  // lead to a refusal.
  const std::string hint = " (use --lines to skip comment lines)";
  const struct {
    const char* format;
    std::string input;
    std::string output;  // as el
    // True only when the first byte that is not white space is # or %: "x# 1 2" and a comment on
    // the second line give no warning, though their digits are read as ids all the same.
    bool warned;
  } cases[] = {
      {"el", "# 1 2\n3 4\n", "1 2\n3 4\n", true},
      {"el", " \r\n\t% 1 2\n3 4\n", "1 2\n3 4\n", true},
      {"tsv", "# FromNodeId 7\n0\t1\t1\n", "0 7\n", true},
      {"nde", "% 2\n0 1\n1 1\n0 1\n", "0 1\n", true},
      {"oly", "# 2 1\n0 1\n", "0 1\n", true},
      {"el", "0 1\n# 1 2\n", "0 1\n1 2\n", false},
      {"el", "x# 1 2\n", "1 2\n", false},
      {"el", "", "", false},
  };
  for (const auto& c : cases) {
    // Without --lines the numbers are read as one stream across line ends. The tsv case gives 7,
    // 0, 1, 1: the edge 7 0 with weight 1, and a leftover 1 that makes no edge, hence "0 7".
    const RunResult run = RunSgraph({"convert", "-f", c.format, "-F", "el"}, c.input);
    EXPECT_EQ(run.exit_code, 0) << c.input << ": " << run.err;
    EXPECT_EQ(run.out, c.output) << c.input;
    const bool hinted = std::string(c.format) == "el" || std::string(c.format) == "tsv";
    const std::string warning =
        "Warning: standard input starts with a comment line; its numbers "
        "are read as node ids" +
        std::string(hinted ? hint : "") + "\n";
    // Comparing the start of the error text checks the order as well: nothing may be printed
    // before the warning.
    if (c.warned)
      EXPECT_EQ(run.err.substr(0, warning.size()), warning) << c.input;
    else
      EXPECT_EQ(run.err.find("Warning"), std::string::npos) << c.input;
  }
}

TEST(CommentWarning, NamesTheInputAsGivenLooksInsideGzipAndIsNotGivenWithLines) {
  TempDir dir;
  WriteFile(dir / "g.txt", "# Nodes: 3\n0 1\n");
  ASSERT_EQ(std::system(("gzip -c " + dir / "g.txt > " + dir / "g.txt.gz").c_str()), 0);
  for (const std::string name : {"g.txt", "g.txt.gz"}) {
    // The ending .txt names no format, so -f is needed. The stream is 3, 0, 1, and with --lines it
    // is the record 0 1; neither has a triangle, so the two runs differ in the warning alone.
    const RunResult run = RunSgraph({"triangle_counting", "-f", "el", "-i", dir / name});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(run.ErrLines(),
              (Lines{"Warning: " + dir / name +
                         " starts with a comment line; its numbers are read as node ids (use "
                         "--lines to skip comment lines)",
                     "Triangles:   0", "Computation: 0"}));
    const RunResult lines =
        RunSgraph({"--lines", "triangle_counting", "-f", "el", "-i", dir / name});
    EXPECT_EQ(lines.ErrLines(), (Lines{"Triangles:   0", "Computation: 0"}));
  }
}

}  // namespace
