// The command line: help, sub-command dispatch, global options and the
// parser's errors with their exit codes.
#include <gtest/gtest.h>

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
    std::string first_line;
    int exit_code;
  } cases[] = {
      {{}, "A subcommand is required", 106},
      {{"convert", el, "out.el", "extra"}, "The following argument was not expected: extra", 109},
      {{"convert", "--bogus"}, "The following argument was not expected: --bogus", 109},
      {{"convert", "-f", "EL", "-i", el}, "Could not convert: -f,--input-format = EL", 104},
      {{"convert", "-F", "png", "-i", el}, "Could not convert: -F,--output-format = png", 104},
      {{"convert", "-i", el, "-i", el}, "Expected exactly 1 arguments to -i,--input-file, got 2",
       114},
      {{"-o", "a.el", "convert", "-o", "b.el"},
       "Expected exactly 1 arguments to -o,--output-file, got 2", 114},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.first_line;
    EXPECT_EQ(run.err, c.first_line + "\n" + kMoreInfo + "\n");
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

TEST(CommandLine, RunTimeErrorsAreOneLineAndAFailedStatus) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"convert", "-i", "/nonexistent.el", "-F", "el"}, "No such file or directory: infile"},
      {{"convert", "-i", "g.txt", "-F", "el"}, "Could not detect input format: !format.empty()"},
      {{"convert", "-F", "el"}, "Could not detect input format: !format.empty()"},
      {{"convert", "-i", Fixture("tiny.el")}, "Could not detect output format: !format.empty()"},
      {{"convert", "-i", Fixture("tiny.el"), "-o", "/nonexistent/out.el"},
       "No such file or directory: outfile"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSgraph(c.args);
    EXPECT_NE(run.exit_code, 0) << c.message;
    EXPECT_EQ(run.ErrLines(), Lines{c.message});
  }
}

TEST(CommandLine, FailedWritesAreNotReportedAsSuccess) {
  const RunResult to_file = RunSgraph({"convert", "-i", Fixture("tiny.el"), "-o", "/dev/full", "-F", "el"});
  EXPECT_NE(to_file.exit_code, 0);
  EXPECT_EQ(to_file.ErrLines(), Lines{"No space left on device: close of /dev/full"});

  // Standard output redirected to a full device: run through the shell.
  const std::string command = std::string(SGRAPH_BINARY) + " convert -i " + Fixture("tiny.el") +
                              " -F el > /dev/full 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
