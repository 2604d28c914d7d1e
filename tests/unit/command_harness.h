#pragma once
// Runs a sub-command in this process on a hand-made graph, through the same
// registration, option parsing and callback as the executable: the way to hand
// a command lists that no text reader delivers (lists used in place from a
// binary file, a graph without nodes). A format registered for the length of
// the run reads the given graph and records the graph written.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "scoped_flags.h"
#include "test_graphs.h"
#include "util/parallel.h"

struct CommandRun {
  std::string error;                  // what ended the run; empty when it succeeded
  std::vector<std::string> lines;     // standard error without progress lines
  std::vector<std::string> progress;  // progress lines as "name: count"
  int read_options = -1;              // the options the command read its graph with
  Lists written;                      // lists of the graph it wrote, if any
};

namespace command_harness {

struct State {
  const InMemoryGraph* input = nullptr;
  CommandRun* run = nullptr;
};

inline State& Current() {
  static State state;
  return state;
}

constexpr char kFormatName[] = "hand_made";

// The format is in the registry only while a run uses it.
class ScopedFormat {
 public:
  ScopedFormat() {
    Graph::Readers()[kFormatName] = [](int options) {
      Current().run->read_options = options;
      return std::unique_ptr<Graph>(new InMemoryGraph(*Current().input));
    };
    Graph::Writers()[kFormatName] = [](const Graph* graph) {
      Current().run->written = ListsOf(*graph);
    };
  }
  ~ScopedFormat() {
    Graph::Readers().erase(kFormatName);
    Graph::Writers().erase(kFormatName);
  }
  ScopedFormat(const ScopedFormat&) = delete;
  ScopedFormat& operator=(const ScopedFormat&) = delete;
};

inline void SplitStandardError(const std::string& text, CommandRun& run) {
  const std::string time_taken = "    Time taken: ";
  std::string line;
  for (const char c : text + "\n") {
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    const size_t time = line.find(time_taken);
    if (time != std::string::npos) {
      const size_t colon = line.rfind(": ", time);
      const size_t name = line.find_first_not_of(' ');
      const size_t count = line.find_first_not_of(' ', colon + 2);
      run.progress.push_back(line.substr(name, colon - name) + ": " +
                             line.substr(count, time - count));
    } else if (!line.empty()) {
      run.lines.push_back(line);
    }
    line.clear();
  }
}

// Runs the words as the command line after "--threads N" (the thread count
// of the test stays: the command line would set its own), capturing standard
// error into `run`.
inline void RunWords(const std::vector<std::string>& args, CommandRun& run) {
  const ScopedFlags scoped;
  std::vector<std::string> words = {"--threads", std::to_string(ThreadCount())};
  words.insert(words.end(), args.begin(), args.end());
  testing::internal::CaptureStderr();
  try {
    RunCommandLine(words);
  } catch (const std::exception& e) {
    run.error = e.what();
  }
  command_harness::SplitStandardError(testing::internal::GetCapturedStderr(), run);
}

}  // namespace command_harness

// `args` start with the sub-command's name. A command's option variables live
// as long as the process, so a run gives every option it depends on.
inline CommandRun RunCommandOn(const InMemoryGraph& graph, const std::vector<std::string>& args) {
  CommandRun run;
  command_harness::Current() = {&graph, &run};
  const command_harness::ScopedFormat format;
  std::vector<std::string> words = {"--input-format", command_harness::kFormatName,
                                    "--output-format", command_harness::kFormatName};
  words.insert(words.end(), args.begin(), args.end());
  command_harness::RunWords(words, run);
  command_harness::Current() = {};
  return run;
}

// The whole command line `args` (global options, files, the sub-command) run
// in this process, on files: for the tests that set test-only limits.
inline CommandRun RunCommandLineHere(const std::vector<std::string>& args) {
  CommandRun run;
  command_harness::RunWords(args, run);
  return run;
}
