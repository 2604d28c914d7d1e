// The command line: help, sub-command dispatch, global options, several
// sub-commands in one run, and the parser's errors with their exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kMoreInfo = "Run with --help for more information.";

TEST(CommandLine, ParserErrorsHaveTheirMessagesAndExitCodes) {
  const std::string el = Fixture("tiny.el");
  const struct {
    std::vector<std::string> args;
    std::string message;  // its lines before the pointer to --help
    int exit_code;
  } cases[] = {
      {{}, "A subcommand is required", 106},
      {{"convert", el, "out.el", "extra"},
       "The following argument was not expected: extra\n'extra' is not a sub-command; the "
       "sub-commands are: clustering, components, convert, degeneracy, drawing, drawing_info, "
       "info, "
       "permute, subgraph, triangle_counting, triangle_counting_finger",
       109},
      {{"convert", "--bogus"}, "The following argument was not expected: --bogus", 109},
      {{"convert", "-f", "EL", "-i", el}, "Could not convert: -f,--input-format = EL", 104},
      {{"convert", "-F", "png", "-i", el}, "Could not convert: -F,--output-format = png", 104},
      {{"convert", "-i", el, "-i", el},
       "Expected exactly 1 arguments to -i,--input-file, got 2",
       114},
      {{"-o", "a.el", "convert", "-o", "b.el"},
       "Expected exactly 1 arguments to -o,--output-file, got 2",
       114},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.message;
    EXPECT_EQ(run.err, c.message + "\n" + kMoreInfo + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(CommandLine, HelpGoesToStandardOutputAndRunsNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--help", "--bogus", "-f", "EL"}}) {
    const RunResult run = RunSgraph(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Subcommands:"), std::string::npos);
    EXPECT_NE(run.out.find("-f,--input-format TEXT in {"), std::string::npos);
  }
  const RunResult sub = RunSgraph({"convert", "-i", Fixture("tiny.el"), "--help"});
  EXPECT_EQ(sub.exit_code, 0);
  EXPECT_NE(sub.out.find("Converts between different graph formats"), std::string::npos);
  EXPECT_NE(sub.out.find(" convert [OPTIONS]"), std::string::npos);
  EXPECT_EQ(sub.out.find("Subcommands:"), std::string::npos);
  EXPECT_EQ(sub.err, "");

  const RunResult version = RunSgraph({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string(SGRAPH_VERSION_TEXT) + "\n");
}

TEST(CommandLine, InputFileByOptionBeforeOrAfterTheCommandOrByPosition) {
  TempDir dir;
  const std::string el = Fixture("tiny.el");
  const std::vector<std::vector<std::string>> spellings = {
      {"-i", el, "convert", "-o", dir / "a.el"},
      {"convert", "-i", el, "-o", dir / "b.el"},
      {"convert", el, dir / "c.el"},
      {"--input-file", el, "convert", "--output-file", dir / "d.el"},
  };
  for (const auto& args : spellings) {
    const RunResult run = RunSgraph(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadFile(args.back()), ReadFile(el));
  }
}

const Lines kTinyDegeneracy = {"Degeneracy:              2           1",
                               "K-core size:             4           5"};
const Lines kTinyTriangles = {"Triangles:   2", "Computation: 9"};

Lines Concat(Lines first, const Lines& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Whether `earlier` comes before `later` among the progress lines.
bool ComesBefore(const Lines& progress, const std::string& earlier, const std::string& later) {
  const auto first = std::find(progress.begin(), progress.end(), earlier);
  return first != progress.end() && std::find(first, progress.end(), later) != progress.end();
}

// The global options are given once and every sub-command reads the graph
// from the same input, in the order the sub-commands are named.
TEST(CommandLine, SubCommandsOfOneRunRunInTheirOrder) {
  TempDir dir;
  const std::string el = Fixture("tiny.el");
  const RunResult run = RunSgraph({"-i", el, "-o", dir / "g.bin", "convert", "degeneracy", "-s",
                                   dir / "deg", "triangle_counting"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "g.bin"), ReadFile(Fixture("tiny.bin")));
  EXPECT_EQ(run.ErrLines(), Concat(kTinyDegeneracy, kTinyTriangles));
  EXPECT_TRUE(ComesBefore(run.Progress(), "Writing output: 3", "Degeneracy order: 5"));
  // The folder saved along the way is the one degeneracy saves alone.
  ASSERT_EQ(RunSgraph({"degeneracy", "-i", el, "-s", dir / "alone"}).exit_code, 0);
  for (const char* name : {"degen_order.dat", "rev_degen_order.dat", "kcoresize.dat"})
    EXPECT_EQ(ReadFile(dir / "deg/" + name), ReadFile(dir / "alone/" + name)) << name;

  // The other way round, the graph going to standard output after the count.
  const RunResult reversed = RunSgraph({"-i", el, "triangle_counting", "convert", "-F", "el"});
  EXPECT_EQ(reversed.exit_code, 0) << reversed.err;
  EXPECT_EQ(reversed.out, ReadFile(el));
  EXPECT_EQ(reversed.ErrLines(), kTinyTriangles);
  EXPECT_TRUE(ComesBefore(reversed.Progress(), "Triangle counting: 6", "Outputting edges: 6"));
}

// "info degenracy" runs info alone, the second word taken for an output file
// that nothing writes: the run says which sub-command was probably meant.
TEST(CommandLine, AnUnwrittenOutputNamedLikeASubCommandIsWarnedOf) {
  TempDir dir;
  const std::string el = Fixture("tiny.el");
  const RunResult typo = RunSgraph({"-i", el, "triangle_counting", "degenracy"});
  EXPECT_EQ(typo.exit_code, 0) << typo.err;
  EXPECT_EQ(typo.ErrLines(),
            Concat({"Warning: 'degenracy' was taken for the output file, which no sub-command of "
                    "this run writes; did you mean the sub-command 'degeneracy'?"},
                   kTinyTriangles));
  // A name unlike any sub-command's is no slip.
  const RunResult named = RunSgraph({"-i", el, "triangle_counting", dir / "counts.txt"});
  EXPECT_EQ(named.ErrLines(), kTinyTriangles);
}

// A failing sub-command ends the run: the ones after it do not run, and what
// the ones before it wrote stays.
TEST(CommandLine, AFailedSubCommandEndsTheRun) {
  TempDir dir;
  const RunResult first =
      RunSgraph({"-i", dir / "missing.el", "-o", dir / "g.bin", "convert", "triangle_counting"});
  EXPECT_EQ(first.exit_code, 1);
  EXPECT_EQ(
      first.ErrLines(),
      (Lines{"No such file or directory: infile",
             dir / "missing.el: there is no such file; check the name and the folder it is in"}));
  EXPECT_FALSE(FileExists(dir / "g.bin"));

  // bin cannot give degeneracy both directions of every edge.
  const RunResult second = RunSgraph({"-i", Fixture("tiny.bin"), "-o", dir / "g.el", "convert",
                                      "degeneracy", "triangle_counting"});
  EXPECT_EQ(second.exit_code, 1);
  const std::string bin = Fixture("tiny.bin");
  EXPECT_EQ(
      second.ErrLines(),
      (Lines{"Reading bidirectional graphs in BIN format is not supported.: "
             "!(options & GraphReadOptions::BIDIRECTIONAL)",
             bin +
                 ": a bin file holds each edge once, in the list of one end, and this "
                 "sub-command needs it in both; give it the sym file convert writes from "
                 "it, which holds both (sgraph -i " +
                 bin + " -o " + bin + ".sym convert), or the text file the graph was made from"}));
  EXPECT_EQ(ReadFile(dir / "g.el"), ReadFile(Fixture("tiny.el")));
}

// A run-time error keeps its first line; where that line names no file, the
// second says what happened to which file and what to do.
TEST(CommandLine, RunTimeErrorsKeepTheirFirstLineAndAFailedStatus) {
  const std::string el = Fixture("tiny.el");
  const struct {
    std::vector<std::string> args;
    Lines lines;
  } cases[] = {
      {{"convert", "-i", "/nonexistent.el", "-F", "el"},
       {"No such file or directory: infile",
        "/nonexistent.el: there is no such file; check the name and the folder it is in"}},
      {{"convert", "-i", el},
       {"Could not detect output format: !format.empty()",
        "The graph goes to standard output, which has no file name; name the output format with "
        "-F (one of bel, bin, bin64, el, mtx, nde, oly, sym, tsv)"}},
      {{"convert", "-i", el, "-o", "/nonexistent/out.el"},
       {"No such file or directory: outfile",
        "/nonexistent/out.el: its folder does not exist; create the folder or name a file in "
        "another one"}},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph(c.args);
    EXPECT_EQ(run.exit_code, 1) << c.lines[0];
    EXPECT_EQ(run.ErrLines(), c.lines);
  }
}

// What failed, then how to name the format.
TEST(CommandLine, AnUndetectedInputFormatSaysHowToNameIt) {
  const Lines expected = {"Could not detect input format: !format.empty()",
                          "Name the input format with -f (one of bel, bin, bin64, el, mtx, nde, "
                          "oly, sym, tsv); for downloaded "
                          "edge lists with comment lines use -f el --lines"};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"convert", "-i", "g.txt", "-F", "el"},
        std::vector<std::string>{"convert", "-F", "el"},
        std::vector<std::string>{"convert", "-i", "soc-Slashdot0902.txt.gz", "-F", "el"}}) {
    const RunResult run = RunSgraph(args);
    EXPECT_EQ(run.exit_code, 1) << args[2];
    EXPECT_EQ(run.ErrLines(), expected) << args[2];
    EXPECT_EQ(run.out, "");
  }
}

TEST(CommandLine, FailedWritesAreNotReportedAsSuccess) {
  const RunResult to_file =
      RunSgraph({"convert", "-i", Fixture("tiny.el"), "-o", "/dev/full", "-F", "el"});
  EXPECT_NE(to_file.exit_code, 0);
  EXPECT_EQ(to_file.ErrLines(), Lines{"No space left on device: close of /dev/full"});

  // Standard output redirected to a full device: run through the shell.
  const std::string command = std::string(SGRAPH_BINARY) + " convert -i " + Fixture("tiny.el") +
                              " -F el > /dev/full 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
}

// --quiet leaves standard error to the lines a user reads: warnings, results
// and errors, in the same order as without it.
TEST(CommandLine, QuietDropsTheProgressLinesAndNothingElse) {
  TempDir dir;
  WriteFile(dir / "c.el", "# 3 nodes\n0 1\n1 2\n0 2\n");
  WriteFile(dir / "bad.el", "0 1\n1 x\n");
  const std::vector<std::vector<std::string>> runs = {
      {"-i", dir / "c.el", "-o", dir / "g.bin", "convert", "degeneracy", "triangle_counting"},
      {"-i", dir / "c.el", "--lines", "info", "degeneracy", "--core-numbers", dir / "cores.txt"},
      {"-i", dir / "bad.el", "--lines", "convert", "-o", dir / "none.bin"},
  };
  for (const auto& args : runs) {
    std::vector<std::string> quiet_args = args;
    quiet_args.insert(quiet_args.begin(), "--quiet");
    const RunResult loud = RunSgraph(args);
    const RunResult quiet = RunSgraph(quiet_args);
    ASSERT_FALSE(loud.Progress().empty()) << args[1];
    EXPECT_EQ(quiet.exit_code, loud.exit_code) << args[1];
    EXPECT_EQ(quiet.Progress(), Lines{}) << args[1];
    EXPECT_EQ(quiet.ErrLines(), loud.ErrLines()) << args[1];
    std::string expected;
    for (const std::string& line : loud.ErrLines()) expected += line + "\n";
    EXPECT_EQ(quiet.err, expected) << args[1];
  }
  const std::string help = RunSgraph({"--help"}).out;
  EXPECT_NE(help.find("--quiet"), std::string::npos);
  EXPECT_NE(help.find("--lines"), std::string::npos);
}

}  // namespace
