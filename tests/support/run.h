#pragma once
// Runs the built sgraph executable and captures what it printed.
#include <string>
#include <vector>

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte

  // Standard error without progress lines: the lines a user reads as results
  // and messages.
  std::vector<std::string> ErrLines() const;
  // The progress lines of standard error as "name: count", in order, the
  // carriage-return lines included.
  std::vector<std::string> Progress() const;
};

// `input` is fed to standard input (empty: an empty standard input).
RunResult RunSgraph(const std::vector<std::string>& args, const std::string& input = "");

// Runs sgraph through the shell after `prefix` (shell commands such as
// "ulimit -v 1000000; " or "cat in | "), with standard input from
// `stdin_path` when it is not empty.
RunResult RunSgraphInShell(const std::string& prefix, const std::vector<std::string>& args,
                           const std::string& stdin_path = "");

// Standard error with the milliseconds of its progress lines left out: they
// differ by run; the labels and counts stay.
std::string WithoutTimes(const std::string& err);

// Standard error without info's "Input:" line: the one line by which a
// compressed or archived input differs from the plain text it holds.
std::string WithoutInputLine(const std::string& err);

// The lines of a message as ErrLines() gives them ("first\nsecond": two).
std::vector<std::string> MessageLines(const std::string& message);

std::string Fixture(const std::string& name);  // path of tests/fixtures/<name>
std::string Dataset(const std::string& name);  // path in the shared datasets folder
