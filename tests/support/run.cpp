#include "run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

#include "temp_dir.h"

namespace {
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

const std::regex& ProgressLine() {
  static const std::regex line(R"(^ *(.+): +(\d+)    Time taken: +\d+ms $)");
  return line;
}
}  // namespace

std::vector<std::string> RunResult::ErrLines() const {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(err))
    if (!std::regex_match(line, ProgressLine())) lines.push_back(line);
  return lines;
}

std::vector<std::string> RunResult::Progress() const {
  std::vector<std::string> lines;
  std::smatch match;
  for (const std::string& line : SplitLines(err))
    if (std::regex_match(line, match, ProgressLine()))
      lines.push_back(match[1].str() + ": " + match[2].str());
  return lines;
}

RunResult RunSgraph(const std::vector<std::string>& args, const std::string& input) {
  TempDir dir;
  const std::string in_path = dir / "stdin", out_path = dir / "stdout", err_path = dir / "stderr";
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
    argv.push_back(const_cast<char*>(SGRAPH_BINARY));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(SGRAPH_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

std::string Fixture(const std::string& name) { return std::string(SGRAPH_FIXTURES) + "/" + name; }
std::string Dataset(const std::string& name) { return std::string(SGRAPH_DATASETS) + "/" + name; }
