// The temporary files of outputs, by both ways the writer makes them: without
// a name (O_TMPFILE), or with a hidden one where the file system has none
// without. Old hidden names of processes that are gone are removed; a batch
// refuses two names of one file before anything is written.
// GoogleTest comes before io/output.h: its unqualified call write(fd, buf,
// count) would otherwise pick the `write` template.
// clang-format off
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
// clang-format on

#include "io/output_file.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/output.h"
#include "temp_dir.h"
#include "temp_files.h"

namespace {

using Names = std::vector<std::string>;

// Both ways, each test once with either.
class TempFileWays : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { UseNamedTempFilesForTesting(GetParam()); }
  void TearDown() override { UseNamedTempFilesForTesting(false); }
  bool named() const { return GetParam(); }
};

TEST_P(TempFileWays, TheTargetAppearsOnlyAtTheCommit) {
  TempDir dir;
  {
    ChangeOutputFile output(dir / "out");
    write("new");
    ASSERT_EQ(TempFilesOf(getpid(), dir.path()).size(), 1u);
    const Names names = FilesIn(dir.path());
    if (named()) {
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(names[0].rfind(".out." + std::to_string(getpid()) + ".", 0), 0u) << names[0];
    } else {
      EXPECT_EQ(names, Names{});
    }
    output.Close();
  }
  EXPECT_EQ(FilesIn(dir.path()), Names{"out"});
  EXPECT_EQ(ReadFile(dir / "out"), "new");
  EXPECT_EQ(TempFilesOf(getpid(), dir.path()).size(), 0u);
}

// A pid that no process has: a child's, once it is reaped.
pid_t PidOfNoProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST_P(TempFileWays, HiddenNamesOfTheTargetLeftByProcessesThatAreGoneAreRemoved) {
  TempDir dir;
  const std::string gone = std::to_string(PidOfNoProcess());
  const Names removed = {".out." + gone + ".0.tmp", ".out." + gone + ".17.tmp"};
  const Names kept = {
      ".out.1.0.tmp",                 // a process that exists (init)
      ".other." + gone + ".0.tmp",    // another target's
      ".out." + gone + ".x.tmp",      // not the pattern
      ".out." + gone + ".0.tmp.bak",  // nor this
      "out." + gone + ".0.tmp",       // nor this: not hidden
  };
  for (const std::string& name : removed) WriteFile(dir / name, "left");
  for (const std::string& name : kept) WriteFile(dir / name, "left");
  ChangeOutputFile output(dir / "out");
  output.Close();
  Names expected = kept;
  expected.push_back("out");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(OutputFile, TempFileWays, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Named" : "WithoutAName";
                         });

TEST(OutputBatch, TwoNamesOfOneFileAreRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  WriteFile(dir / "old", "old");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink(dir / "old", dir / "link");
  std::filesystem::create_symlink(dir / "sub/new", dir / "dangling");
  const struct {
    const char* what;
    Names outputs;
    bool refused;
  } cases[] = {
      {"one existing file twice", {dir / "old", dir / "old"}, true},
      {"a symlink and its file", {dir / "old", dir / "link"}, true},
      {"a new file and a spelling of it", {dir / "sub/new", dir / "sub/../sub/./new"}, true},
      {"a dangling symlink and the file it makes", {dir / "dangling", dir / "sub/new"}, true},
      {"a file in a folder not made yet", {dir / "d/f", dir / "d/./f"}, true},
      {"two files", {dir / "old", dir / "sub/new"}, false},
      {"a device twice", {"/dev/null", "/dev/null"}, false},
      {"standard output twice", {"", ""}, false},
  };
  for (const auto& c : cases) {
    const Names before = FilesIn(dir.path());
    try {
      const OutputBatch batch(c.outputs);
      EXPECT_FALSE(c.refused) << c.what;
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(c.refused) << c.what;
      EXPECT_EQ(std::string(e.what()),
                "Two outputs of this run are the same file: " + c.outputs[0] + " and " +
                    c.outputs[1] + "\n" + c.outputs[1] +
                    ": one would replace the other; give each output a "
                    "file of its own")
          << c.what;
    }
    EXPECT_EQ(FilesIn(dir.path()), before) << c.what;
  }
}

TEST(OutputBatch, FilesAppearTogetherAtTheCommitAndNoneWithoutIt) {
  TempDir dir;
  WriteFile(dir / "a", "old a");
  for (const bool commit : {false, true}) {
    {
      OutputBatch batch({dir / "a", dir / "b"});
      for (const char* name : {"a", "b"}) {
        ChangeOutputFile output(dir / name);
        write("new ", name);
        output.Close();
      }
      EXPECT_EQ(ReadFile(dir / "a"), "old a");
      EXPECT_FALSE(FileExists(dir / "b"));
      if (commit) batch.Commit();
    }
    EXPECT_EQ(ReadFile(dir / "a"), commit ? "new a" : "old a");
    EXPECT_EQ(FilesIn(dir.path()), commit ? (Names{"a", "b"}) : Names{"a"});
    EXPECT_EQ(TempFilesOf(getpid(), dir.path()).size(), 0u);
  }
}

}  // namespace
