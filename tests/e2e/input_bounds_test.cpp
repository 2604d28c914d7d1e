// Counts in a header or a node section size what a reader allocates only as
// far as the input can back them. The runs are made with a memory limit, so a
// reservation the input cannot fill fails instead of passing unseen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Runs sgraph through the shell with at most about 1 GB of memory, reading
// standard input from a file or, when `through_pipe`, from a pipe (whose size
// is unknown to the readers). The sanitizers reserve far more address space
// than that, so their builds cap single allocations instead.
RunResult RunWithMemoryLimit(const std::vector<std::string>& args, const std::string& input,
                             bool through_pipe = false) {
  TempDir dir;
  WriteFile(dir / "stdin", input);
#if defined(__SANITIZE_ADDRESS__)
  std::string command = "export ASAN_OPTIONS=max_allocation_size_mb=1000; ";
#else
  std::string command = "ulimit -v 1000000; ";
#endif
  if (through_pipe) return RunSgraphInShell(command + "cat " + dir / "stdin" + " | ", args);
  return RunSgraphInShell(command, args, dir / "stdin");
}

TEST(InputBounds, NdeNodeCountBeyondTheInputFailsOnTheInputNotOnMemory) {
  const RunResult run =
      RunWithMemoryLimit({"convert", "-f", "nde", "-F", "el"}, "4294967295\n0 0\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.ErrLines(),
            Lines{"Node id out of range in the node section: 18446744073709551615 (the input ends "
                  "after 1 of 4294967295 node records)"});
}

TEST(InputBounds, DegreeHintsAndHeaderCountsBeyondTheInputOnlySizeReservations) {
  const struct {
    const char* format;
    std::string input;
    std::string el;
  } cases[] = {
      {"nde", "2\n0 4000000000\n1 4000000000\n0 1\n", "0 1\n"},
      {"nde", "2\n0 18446744073709551614\n1 9\n0 1\n", "0 1\n"},
      {"oly", "2 4294967295\n0 1\n", "0 1\n"},
  };
  for (const auto& c : cases) {
    for (const bool through_pipe : {false, true}) {
      const RunResult run =
          RunWithMemoryLimit({"convert", "-f", c.format, "-F", "el"}, c.input, through_pipe);
      EXPECT_EQ(run.exit_code, 0) << c.format << " " << c.input << ": " << run.err;
      EXPECT_EQ(run.out, c.el) << c.format << " " << c.input;
    }
  }
}

}  // namespace
