/*
 * Runs the sgraph binary as a child process whose three standard streams are files in a fresh
 * temporary folder, then reads those files back once the child has ended. Waiting first and
 * reading second works because files, unlike pipes, do not fill up and stall the child. The folder
 * goes when the run function returns, so RunResult carries the text itself and no paths. The text
 * helpers then work on the captured standard error: ErrLines and Progress sort the same split
 * lines into two groups by one shared test.
 */
#include "run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "temp_dir.h"

namespace {
// Either '\n' or '\r' ends a line, so each redraw of a progress line becomes an entry of its own,
// and "a\r\nb" gives "a", "" and "b". A last piece without an end is kept; a final newline adds no
// empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A progress line: the name right-aligned, ": ", the count, "    Time taken: ",
// the milliseconds and "ms ". Fills name and count when it is one.
bool ParseProgressLine(const std::string& line, std::string& name, std::string& count) {
  const std::string taken = "    Time taken: ";
  const size_t at = line.find(taken);
  if (at == std::string::npos || line.size() < 3 || line.compare(line.size() - 3, 3, "ms ") != 0)
    return false;
  // The search runs backwards from the time label, so a name may itself hold ": ": "a: b: 7
  // Time taken: 5ms " gives the name "a: b" and the count "7".
  const size_t colon = line.rfind(": ", at);
  if (colon == std::string::npos) return false;
  const size_t first = line.find_first_not_of(' ');
  const size_t digits = line.find_first_not_of(' ', colon + 2);
  // An empty name makes `first` land on the colon. A missing count makes `digits` skip the spaces
  // and land on the "T" of "Time", past `at`.
  if (first >= colon || digits >= at) return false;
  for (size_t k = digits; k < at; ++k)
    if (line[k] < '0' || line[k] > '9') return false;
  name = line.substr(first, colon - first);
  count = line.substr(digits, at - digits);
  return true;
}
}  // namespace

std::vector<std::string> RunResult::ErrLines() const {
  std::vector<std::string> lines;
  std::string name, count;
  for (const std::string& line : SplitLines(err))
    if (!ParseProgressLine(line, name, count)) lines.push_back(line);
  return lines;
}

std::vector<std::string> RunResult::Progress() const {
  std::vector<std::string> lines;
  std::string name, count;
  for (const std::string& line : SplitLines(err))
    if (ParseProgressLine(line, name, count)) lines.push_back(name + ": " + count);
  return lines;
}

RunResult RunSgraph(const std::vector<std::string>& args, const std::string& input) {
  TempDir dir;
  const std::string in_path = dir / "stdin", out_path = dir / "stdout", err_path = dir / "stderr";
  // Written before the fork, so the child finds the whole input and then its end.
  WriteFile(in_path, input);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    // execv takes pointers to non-const char but does not change the strings.
    argv.push_back(const_cast<char*>(SGRAPH_BINARY));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(SGRAPH_BINARY, argv.data());
    // Reached only when execv fails. _exit skips the parent's exit handlers and buffered output
    // that the fork copied, and 127 is the shell's code for a command it cannot find.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  // A child ended by a signal gets the shell's form of the code: signal 9 gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

// Cuts from each "Time taken: " through the next "ms ", so "Nodes: 5    Time taken: 12ms " becomes
// "Nodes: 5    ", its spaces kept.
std::string WithoutTimes(const std::string& err) {
  std::string out;
  const std::string marker = "Time taken: ";
  for (size_t at = 0; at < err.size();) {
    const size_t found = err.find(marker, at);
    if (found == std::string::npos) {
      out += err.substr(at);
      break;
    }
    out += err.substr(at, found - at);
    at = err.find("ms ", found);
    // A time without its "ms " drops the rest of the text.
    at = at == std::string::npos ? err.size() : at + 3;
  }
  return out;
}

std::string WithoutInputLine(const std::string& err) {
  const size_t line = err.rfind("\nInput: ");
  if (line == std::string::npos) return err;
  // The newline before the line stays and the one after it goes: "a\nInput: x\nb\n" becomes
  // "a\nb\n".
  return err.substr(0, line + 1) + err.substr(err.find('\n', line + 1) + 1);
}

std::vector<std::string> MessageLines(const std::string& message) { return SplitLines(message); }

std::string Fixture(const std::string& name) { return std::string(SGRAPH_FIXTURES) + "/" + name; }
std::string Dataset(const std::string& name) { return std::string(SGRAPH_DATASETS) + "/" + name; }

RunResult RunSgraphInShell(const std::string& prefix, const std::vector<std::string>& args,
                           const std::string& stdin_path) {
  const TempDir dir;
  std::string command = prefix + SGRAPH_BINARY;
  // Single quotes keep the shell from splitting an argument or expanding it.
  for (const std::string& arg : args) command += " '" + arg + "'";
  // The redirection follows the sgraph command, so it applies to sgraph and not to a command in
  // `prefix`.
  if (!stdin_path.empty()) command += " < " + stdin_path;
  command += " > " + dir / "stdout" + " 2> " + dir / "stderr";
  RunResult result;
  const int status = std::system(command.c_str());
  // A status that is no normal exit becomes a plain 128, without the signal number that RunSgraph
  // adds.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  result.out = ReadFile(dir / "stdout");
  result.err = ReadFile(dir / "stderr");
  return result;
}
