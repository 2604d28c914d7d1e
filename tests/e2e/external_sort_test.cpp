// convert under a --memory that cannot hold the records sorts them in runs in
// --temp-dir and merges the runs: the output of every format, the messages and
// the progress lines are those of the run in memory, the progress with the
// phases of the runs and the merge besides, the same at one thread and at
// three. The runs leave nothing behind after a success, a refusal, SIGINT or
// a full disk, and the old output stays as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;
using Records = std::vector<std::pair<uint64_t, uint64_t>>;

// Room for about 109000 pairs a run beside the 400004 bytes of offsets.
const std::string kMemory = "1000000";

// 240000 records over 20000 nodes, a self-loop every 97th; one record names
// the top id 99999, which no other record names; then the first 80000 again,
// half of them reversed: repeats that fall into other runs.
Records SpreadRecords() {
  Records records;
  uint64_t x = 12345;
  for (uint64_t k = 0; k < 240000; ++k) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    const uint64_t u = (x >> 33) % 20000;
    const uint64_t v = k % 97 == 0 ? u : (x >> 13) % 20000;
    records.emplace_back(u, v);
  }
  records.emplace_back(7, 99999);
  for (uint64_t k = 0; k < 80000; ++k)
    records.push_back(k % 2 == 0 ? records[k]
                                 : std::make_pair(records[k].second, records[k].first));
  return records;
}

std::string Lined(const Records& records, const std::string& separator, uint64_t base = 0) {
  std::string text;
  for (const auto& [u, v] : records)
    text += std::to_string(u + base) + separator + std::to_string(v + base) + "\n";
  return text;
}

std::string Bel(const Records& records) {
  std::string bytes;
  const auto put = [&](uint32_t word) { bytes.append(reinterpret_cast<const char*>(&word), 4); };
  put(static_cast<uint32_t>(records.size()));
  for (const auto& [u, v] : records) put(static_cast<uint32_t>(u)), put(static_cast<uint32_t>(v));
  return bytes;
}

// The records in each input format that reads records.
std::vector<std::pair<std::string, std::string>> Inputs(const Records& records) {
  const std::string count = std::to_string(records.size());
  return {
      {"el", Lined(records, " ")},
      {"tsv", Lined(records, "\t")},
      {"oly", "100000 " + count + "\n" + Lined(records, " ")},
      {"mtx", "%%MatrixMarket matrix coordinate pattern general\n100000 100000 " + count + "\n" +
                  Lined(records, " ", 1)},
      {"bel", Bel(records)},
  };
}

bool IsRunPhase(const std::string& line) {
  return line.rfind("Sorting edges into runs:", 0) == 0 ||
         line.rfind("Merging sorted runs:", 0) == 0;
}

Lines WithoutRunPhases(const Lines& progress) {
  Lines kept;
  for (const std::string& line : progress)
    if (!IsRunPhase(line)) kept.push_back(line);
  return kept;
}

bool HasRunPhases(const Lines& progress) {
  for (const std::string& line : progress)
    if (IsRunPhase(line)) return true;
  return false;
}

TEST(ExternalSort, RunsGiveTheBytesAndLinesOfTheRunInMemoryForEveryFormatAtOneThreadAndAtThree) {
  TempDir dir;
  std::filesystem::create_directory(dir / "runs");
  for (const auto& [format, text] : Inputs(SpreadRecords())) {
    const std::string input = dir / ("g." + format);
    WriteFile(input, text);
    // Every output format from the el input; bin from the others.
    const Lines outputs =
        format == "el" ? Lines{"bin", "el", "tsv", "nde", "oly", "mtx"} : Lines{"bin"};
    for (const std::string& output : outputs) {
      Lines first_progress;
      for (const char* threads : {"1", "3"}) {
        const std::string what = format + " to " + output + " at " + threads;
        const std::string in_memory = dir / ("memory." + output);
        const std::string in_runs = dir / ("runs." + output);
        const RunResult memory =
            RunSgraph({"-t", threads, "-i", input, "-o", in_memory, "convert"});
        const RunResult runs = RunSgraph({"-t", threads, "--memory", kMemory, "--temp-dir",
                                          dir / "runs", "-i", input, "-o", in_runs, "convert"});
        ASSERT_EQ(memory.exit_code, 0) << what << ": " << memory.err;
        ASSERT_EQ(runs.exit_code, 0) << what << ": " << runs.err;
        EXPECT_TRUE(HasRunPhases(runs.Progress())) << what;
        EXPECT_EQ(ReadFile(in_runs), ReadFile(in_memory)) << what;
        EXPECT_EQ(runs.ErrLines(), memory.ErrLines()) << what;
        EXPECT_EQ(WithoutRunPhases(runs.Progress()), memory.Progress()) << what;
        if (first_progress.empty())
          first_progress = runs.Progress();
        else
          EXPECT_EQ(runs.Progress(), first_progress) << what;
        EXPECT_EQ(FilesIn(dir / "runs"), Lines{}) << what;
      }
    }
  }
}

// A record past kMaxNodeId after the first runs are written: the refusal of
// the run in memory, and nothing left of the runs.
TEST(ExternalSort, ARefusalAfterTheFirstRunsLeavesNothingBehindAtOneThreadAndAtThree) {
  TempDir dir;
  std::filesystem::create_directory(dir / "runs");
  WriteFile(dir / "g.el", Lined(SpreadRecords(), " ") + "1 99999999999\n");
  WriteFile(dir / "out.bin", "old");
  for (const char* threads : {"1", "3"}) {
    const RunResult run = RunSgraph({"-t", threads, "--memory", kMemory, "--temp-dir", dir / "runs",
                                     "-i", dir / "g.el", "-o", dir / "out.bin", "convert"});
    EXPECT_EQ(run.exit_code, 1) << threads;
    EXPECT_EQ(run.ErrLines(),
              Lines{"Node id too large: 99999999999 (ids must be at most 4294967294)"})
        << threads;
    EXPECT_EQ(ReadFile(dir / "out.bin"), "old") << threads;
    EXPECT_EQ(FilesIn(dir / "runs"), Lines{}) << threads;
  }
}

// The descriptors of the process that stand for files of `folder`.
uint64_t FilesOpenIn(pid_t pid, const std::string& folder) {
  uint64_t open = 0;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds)) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.rfind(folder + "/", 0) == 0) ++open;
  }
  return open;
}

// Stopped by the test hook once its runs and its targets' file are made,
// then sent SIGINT: exit status 130, the old output kept, no file left.
TEST(ExternalSort, SigintBeforeTheMergeLeavesNoRunBehindAtOneThreadAndAtThree) {
  TempDir dir;
  std::filesystem::create_directory(dir / "runs");
  WriteFile(dir / "g.el", Lined(SpreadRecords(), " "));
  WriteFile(dir / "out.bin", "old");
  const std::string folder = std::filesystem::canonical(dir / "runs").string();
  for (const char* threads : {"1", "3"}) {
    const std::string err = dir / "stderr";
    WriteFile(err, "");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("SGRAPH_PAUSE_BEFORE_MERGE", "1", 1);
      dup2(open("/dev/null", O_RDONLY), 0);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      const std::vector<std::string> args{SGRAPH_BINARY, "-t",         threads,         "--memory",
                                          kMemory,       "--temp-dir", folder,          "-i",
                                          dir / "g.el",  "-o",         dir / "out.bin", "convert"};
      std::vector<char*> argv;
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(SGRAPH_BINARY, argv.data());
      _exit(127);
    }
    int status = 0;
    bool paused = false;
    while (!paused && waitpid(pid, &status, WNOHANG) == 0) {
      paused = ReadFile(err).find("Paused before merging the sorted runs") != std::string::npos;
      if (!paused) usleep(10000);
    }
    ASSERT_TRUE(paused) << threads << ": " << ReadFile(err);
    // The runs and the targets' file are open, and have no name in the folder.
    EXPECT_GE(FilesOpenIn(pid, folder), 2u) << threads;
    EXPECT_EQ(FilesIn(folder), Lines{}) << threads;
    kill(pid, SIGINT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << threads;
    EXPECT_EQ(WEXITSTATUS(status), 130) << threads;
    EXPECT_EQ(ReadFile(dir / "out.bin"), "old") << threads;
    EXPECT_EQ(FilesIn(folder), Lines{}) << threads;
  }
}

// A tmpfs of 64 KiB as the temp folder (mounting one needs root): the runs
// fill it, and the run says so with exit status 1, the old output kept.
TEST(ExternalSort, AFullTempFolderIsNoSpaceLeftOnDeviceAtOneThreadAndAtThree) {
  TempDir dir;
  const std::string folder = dir / "small";
  std::filesystem::create_directory(folder);
  if (getuid() != 0 || mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  WriteFile(dir / "g.el", Lined(SpreadRecords(), " "));
  WriteFile(dir / "out.bin", "old");
  for (const char* threads : {"1", "3"}) {
    const RunResult run = RunSgraph({"-t", threads, "--memory", kMemory, "--temp-dir", folder, "-i",
                                     dir / "g.el", "-o", dir / "out.bin", "convert"});
    EXPECT_EQ(run.exit_code, 1) << threads;
    EXPECT_EQ(
        run.ErrLines(),
        (Lines{"No space left on device: " + folder,
               folder + ": the sorted runs of a graph larger than memory filled it; free some "
                        "space there, or give a folder with more room with --temp-dir, or the "
                        "run more --memory"}))
        << threads;
    EXPECT_EQ(ReadFile(dir / "out.bin"), "old") << threads;
    EXPECT_EQ(FilesIn(folder), Lines{}) << threads;
  }
  umount(folder.c_str());
}

// A temp folder that is not there: refused before any run is written.
TEST(ExternalSort, AMissingTempFolderIsRefusedWithWhatToDo) {
  TempDir dir;
  WriteFile(dir / "g.el", Lined(SpreadRecords(), " "));
  const std::string folder = dir / "none";
  const RunResult run = RunSgraph({"--memory", kMemory, "--temp-dir", folder, "-i", dir / "g.el",
                                   "-o", dir / "out.bin", "convert"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(
      run.ErrLines(),
      (Lines{"No such file or directory: " + folder,
             folder + ": there is no such folder for the sorted runs; create it or give another "
                      "one with --temp-dir"}));
  EXPECT_FALSE(FileExists(dir / "out.bin"));
}

}  // namespace
