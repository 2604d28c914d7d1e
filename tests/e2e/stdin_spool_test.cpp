// Standard input read by several sub-commands: each reads the graph that the
// same run from the named file reads (results, progress lines and files),
// from a pipe, a compressed pipe and beyond the memory bound, where the bytes
// go to a temporary file that no exit path leaves behind; a run of one
// sub-command keeps nothing. And "-" as the input file is standard input.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"

namespace {

using Args = std::vector<std::string>;

// Random edges with repeats and self-loops, large enough for several chunks
// and progress lines at every sub-command.
std::string EdgeText(uint32_t nodes, uint32_t records) {
  std::mt19937 random(7);
  std::string text;
  for (uint32_t k = 0; k < records; ++k)
    text += std::to_string(random() % nodes) + " " + std::to_string(random() % nodes) + "\n";
  return text;
}

Args Joined(Args first, const Args& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  for (dirent* entry; (entry = readdir(dir)) != nullptr;) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// The files a process holds open, as their links read ("/x/y (deleted)").
std::vector<std::string> OpenFiles(pid_t pid) {
  std::vector<std::string> files;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  for (const std::string& name : FolderNames(folder)) {
    char target[4096];
    const ssize_t length = readlink((folder + "/" + name).c_str(), target, sizeof target);
    if (length > 0) files.emplace_back(target, static_cast<size_t>(length));
  }
  return files;
}

class StdinSpool : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    inputs_ = new TempDir;
    WriteFile(*inputs_ / "g.el", EdgeText(20000, 60000));
  }
  static void TearDownTestSuite() { delete inputs_; }

  static std::string Graph() { return *inputs_ / "g.el"; }

  static TempDir* inputs_;
};

TempDir* StdinSpool::inputs_ = nullptr;

TEST_F(StdinSpool, ThreeSubCommandsReadTheGraphOfTheNamedFileAtThreeThreads) {
  struct Case {
    const char* what;
    std::string prefix;  // the shell commands that feed standard input
    Args options;        // before the sub-commands
  };
  const std::string cat = "cat " + Graph() + " | ", gzip = "gzip -c " + Graph() + " | ";
  const Case cases[] = {
      {"a pipe", cat, {"--lines", "-f", "el"}},
      {"a pipe read as a number stream", cat, {"-f", "el"}},
      {"-i -", cat, {"--lines", "-f", "el", "-i", "-"}},
      {"a gzip pipe", gzip, {"--lines", "-f", "el"}},
      {"beyond the memory bound", cat + "SGRAPH_STDIN_MEMORY=65536 ", {"--lines", "-f", "el"}},
      {"a gzip pipe beyond the memory bound", gzip + "SGRAPH_STDIN_MEMORY=1000 ", {"-f", "el"}},
      {"all of it on disk", cat + "SGRAPH_STDIN_MEMORY=0 ", {"-f", "el"}},
      {"a file on standard input, read again",
       "< " + Graph() + " SGRAPH_STDIN_MEMORY=0 ",
       {"--lines", "-f", "el"}},
  };
  for (const Case& c : cases) {
    TempDir piped_out, named_out, tmp;
    const auto commands = [](const TempDir& out) {
      return Args{"info", "triangle_counting", "degeneracy", "--core-numbers", out / "cores.txt"};
    };
    Args named_options = c.options;
    if (named_options.back() == "-") named_options.resize(named_options.size() - 2);
    const RunResult piped =
        RunSgraphInShell(c.prefix + "TMPDIR=" + tmp.path() + " ",
                         Joined(Joined({"-t", "3"}, c.options), commands(piped_out)));
    const RunResult named =
        RunSgraph(Joined(Joined({"-t", "3", "-i", Graph()}, named_options), commands(named_out)));
    ASSERT_EQ(named.exit_code, 0) << c.what << ": " << named.err;
    EXPECT_EQ(piped.exit_code, 0) << c.what << ": " << piped.err;
    EXPECT_EQ(piped.out, named.out) << c.what;
    EXPECT_EQ(WithoutInputLine(WithoutTimes(piped.err)), WithoutTimes(named.err)) << c.what;
    EXPECT_EQ(ReadFile(piped_out / "cores.txt"), ReadFile(named_out / "cores.txt")) << c.what;
    EXPECT_TRUE(FolderNames(tmp.path()).empty()) << c.what;
  }
}

TEST_F(StdinSpool, AStopSignalWhileTheFirstSubCommandReadsLeavesNoTemporaryFile) {
  TempDir tmp, out;
  int feed[2];
  ASSERT_EQ(pipe(feed), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(feed[0], STDIN_FILENO);
    close(feed[0]);
    close(feed[1]);
    dup2(open((out / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    setenv("TMPDIR", tmp.path().c_str(), 1);
    setenv("SGRAPH_STDIN_MEMORY", "4096", 1);
    execl(SGRAPH_BINARY, SGRAPH_BINARY, "-f", "el", "info", "triangle_counting", nullptr);
    _exit(127);
  }
  close(feed[0]);
  signal(SIGPIPE, SIG_IGN);  // a run that ended early fails the write, not the test
  // Once the write is done, all but a pipe's capacity (64 KiB) was read, and
  // so kept: far beyond the memory bound, in the temporary folder. The pipe
  // stays open, so the first sub-command is still reading.
  const std::string text = EdgeText(20000, 60000);
  ASSERT_EQ(write(feed[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  bool kept_in_folder = false;
  for (const std::string& file : OpenFiles(pid))
    kept_in_folder = kept_in_folder || file.rfind(tmp.path() + "/", 0) == 0;
  EXPECT_TRUE(kept_in_folder) << "no open file in " << tmp.path();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(feed[1]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  EXPECT_NE(ReadFile(out / "stderr").find("Interrupted by signal 15 (SIGTERM)"), std::string::npos);
  EXPECT_TRUE(FolderNames(tmp.path()).empty());
}

TEST_F(StdinSpool, ATemporaryFileThatCannotBeWrittenIsAClearErrorAndLeavesNothing) {
  TempDir tmp;
  const std::string missing = tmp / "missing";
  struct Case {
    const char* what;
    std::string limit;   // a shell command run first
    std::string folder;  // TMPDIR, which the message names
    std::string system_text;
  };
  const Case cases[] = {
      // The size limit stands for a full disk: the same failed write.
      {"a full disk", "ulimit -f 64; ", tmp.path(), "File too large"},
      {"a missing folder", "", missing, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunSgraphInShell(
        c.limit + "cat " + Graph() + " | TMPDIR=" + c.folder + " SGRAPH_STDIN_MEMORY=1000 ",
        {"--quiet", "-f", "el", "info", "degeneracy"});
    EXPECT_EQ(run.exit_code, 1) << c.what << ": " << run.err;
    EXPECT_EQ(run.ErrLines(),
              (std::vector<std::string>{
                  c.system_text +
                      ": cannot keep standard input for the later sub-commands in the temporary "
                      "folder " +
                      c.folder,
                  "Set TMPDIR to a folder with room for the input, or name the input file with "
                  "-i"}))
        << c.what;
    EXPECT_TRUE(FolderNames(tmp.path()).empty()) << c.what;
  }
}

TEST_F(StdinSpool, ASingleSubCommandKeepsNothing) {
  TempDir tmp;
  const RunResult run = RunSgraphInShell(
      "cat " + Graph() + " | TMPDIR=" + tmp / "missing" + " SGRAPH_STDIN_MEMORY=0 ",
      {"--quiet", "-f", "el", "info"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, RunSgraph({"--quiet", "-f", "el", "-i", Graph(), "info"}).out);
}

TEST(DashAsInputFile, IsStandardInputInEveryUse) {
  TempDir dir;
  const std::string output = dir / "g.el", commented = dir / "commented.el";
  WriteFile(output, "0 1\n1 2\n");
  WriteFile(commented, "# from a download\n0 1\n");
  struct Case {
    const char* what;
    Args args;          // "-i -" goes in front
    std::string input;  // the file on standard input
  };
  const Case cases[] = {
      {"a graph", {"-f", "el", "convert", "-F", "el"}, output},
      {"the comment warning", {"-f", "el", "info"}, commented},
      {"a binary format", {"-f", "bin", "info"}, Fixture("tiny.bin")},
      {"the output over the input", {"-f", "el", "convert", "-o", output}, output},
  };
  for (const Case& c : cases) {
    const RunResult dash = RunSgraphInShell("", Joined({"-i", "-"}, c.args), c.input);
    const RunResult plain = RunSgraphInShell("", c.args, c.input);
    EXPECT_EQ(dash.exit_code, plain.exit_code) << c.what << ": " << dash.err;
    EXPECT_EQ(dash.out, plain.out) << c.what;
    EXPECT_EQ(dash.ErrLines(), plain.ErrLines()) << c.what;
  }
  EXPECT_EQ(ReadFile(output), "0 1\n1 2\n");
}

}  // namespace
