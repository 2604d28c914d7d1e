// The command-line parser's header is the slowest to compile of any: one
// translation unit, the command line, compiles it, and everything else goes
// through the option tables and RunCommandLine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ParserInclude, OnlyTheCommandLineIncludesTheParser) {
  const fs::path root = SGRAPH_SOURCE_DIR;
  std::set<std::string> including;
  for (const char* folder : {"src", "tests", "fuzz", "bench"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);)
        if (line.rfind("#include <CLI/", 0) == 0)
          including.insert(fs::relative(entry.path(), root).string());
    }
  }
  EXPECT_EQ(including, std::set<std::string>{"src/command_line.cpp"});
}

}  // namespace
