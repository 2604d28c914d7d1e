// Outputs appear whole or not at all. Each file is written to a temporary file
// beside it and renamed over it at the end, so a full disk, a file-size limit,
// a refusal or a signal leaves the old file byte for byte and no temporary
// file behind; the files of a data folder replace the old ones together. An
// output that is an input of the run is refused, a symlink is written through,
// a device is written directly. Lost result lines and a mapped input cut short
// by another program end the run with a failure instead of a silent success
// or a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run.h"
#include "temp_dir.h"
#include "temp_files.h"

namespace {

using Lines = std::vector<std::string>;

// A run of sgraph in a child process that the test can limit, signal and
// wait for. Standard error comes back through a pipe, so that a file-size
// limit applies to the run's outputs alone.
class Child {
 public:
  struct Options {
    uint64_t file_size_limit = 0;  // 0: none
    std::string stdin_path = "/dev/null";
    std::string stderr_path;  // empty: the pipe
    bool close_stderr = false;
    int stdout_fd = -1;  // -1: /dev/null
  };

  explicit Child(const std::vector<std::string>& args) : Child(args, Options()) {}
  Child(const std::vector<std::string>& args, const Options& options) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(open(options.stdin_path.c_str(), O_RDONLY), 0);
      dup2(options.stdout_fd >= 0 ? options.stdout_fd : open("/dev/null", O_WRONLY), 1);
      if (options.close_stderr)
        close(2);
      else if (!options.stderr_path.empty())
        dup2(open(options.stderr_path.c_str(), O_WRONLY), 2);
      else
        dup2(pipe_fds[1], 2);
      close(pipe_fds[0]);
      close(pipe_fds[1]);
      signal(SIGPIPE, SIG_DFL);    // as from a shell, whatever the test process does with it
      const rlimit no_core{0, 0};  // SIGQUIT and SIGXCPU would dump one
      setrlimit(RLIMIT_CORE, &no_core);
      if (options.file_size_limit > 0) {
        const rlimit limit{options.file_size_limit, options.file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<char*> argv{const_cast<char*>(SGRAPH_BINARY)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(SGRAPH_BINARY, argv.data());
      _exit(127);
    }
    close(pipe_fds[1]);
    err_fd_ = pipe_fds[0];
  }

  pid_t pid() const { return pid_; }
  void Signal(int number) const { kill(pid_, number); }

  // Standard error to its end, then the exit status: 128 + the signal's
  // number when a signal ended the run.
  RunResult Wait() {
    RunResult result;
    char block[4096];
    for (ssize_t got; (got = read(err_fd_, block, sizeof block)) > 0;)
      result.err.append(block, got);
    close(err_fd_);
    int status = 0;
    waitpid(pid_, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
  }

 private:
  pid_t pid_;
  int err_fd_;
};

// The last line of standard error that is not a progress line, or "".
std::string LastLine(const RunResult& run) {
  const Lines lines = run.ErrLines();
  return lines.empty() ? "" : lines.back();
}

// 30000 edges on 5000 nodes: every output of it is well above the limits below.
std::string BigGraph() {
  std::string text;
  for (uint64_t k = 0; k < 30000; ++k)
    text += std::to_string(k % 5000) + ' ' + std::to_string((k * 7919 + 13) % 5000) + '\n';
  return text;
}

// A degeneracy and a drawing folder of the big graph, beside it in `dir`.
void MakeFolders(const TempDir& dir) {
  WriteFile(dir / "big.el", BigGraph());
  ASSERT_EQ(RunSgraph({"degeneracy", "-i", dir / "big.el", "-s", dir / "deg"}).exit_code, 0);
  ASSERT_EQ(
      RunSgraph({"drawing_info", "-i", dir / "big.el", "-d", dir / "deg", "--save", dir / "draw"})
          .exit_code,
      0);
}

TEST(CrashSafeOutput, AFileSizeLimitLeavesTheOldFilesAndNoTemporaryFile) {
  TempDir inputs;
  MakeFolders(inputs);
  const std::string big = inputs / "big.el";
  const struct {
    const char* what;
    Lines args;  // "@" stands for the case's folder
    Lines files;
    std::string failed;  // the file named in the message
  } cases[] = {
      {"el", {"convert", "-i", big, "-o", "@/out.el"}, {"out.el"}, "@/out.el"},
      {"bin", {"convert", "-i", big, "-o", "@/out.bin"}, {"out.bin"}, "@/out.bin"},
      {"degeneracy folder",
       {"degeneracy", "-i", big, "-s", "@"},
       {"degen_order.dat", "kcoresize.dat", "rev_degen_order.dat"},
       "@/degen_order.dat"},
      {"drawing folder",
       {"drawing_info", "-i", big, "-d", inputs / "deg", "--save", "@"},
       {"color_position.dat", "edge_info.dat", "n.dat", "xs.dat", "ys.dat"},
       "@/edge_info.dat"},
      {"ppm and its node count",
       {"drawing", "-d", inputs / "deg", "--drawing", inputs / "draw", "--output", "@/p.ppm",
        "--nodes-output", "@/nodes.txt"},
       {"nodes.txt", "p.ppm"},
       "@/p.ppm"},
      {"png",
       {"drawing", "-d", inputs / "deg", "--drawing", inputs / "draw", "--output", "@/p.png"},
       {"p.png"},
       "@/p.png"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto place = [&dir](std::string text) {
      if (text[0] == '@') text.replace(0, 1, dir.path());
      return text;
    };
    for (const std::string& name : c.files) WriteFile(dir / name, "old " + name + "\n");
    Lines args;
    for (const std::string& arg : c.args) args.push_back(place(arg));
    Child::Options limited;
    limited.file_size_limit = 32768;
    const RunResult run = Child(args, limited).Wait();
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(LastLine(run), "File too large: write to " + place(c.failed)) << c.what;
    EXPECT_EQ(FilesIn(dir.path()), c.files) << c.what;
    for (const std::string& name : c.files)
      EXPECT_EQ(ReadFile(dir / name), "old " + name + "\n") << c.what << ", " << name;
  }
}

// The run is held where two files of the folder are written and the third,
// a pipe nobody reads, is being opened; the signal removes the two. The three
// that end the run with a line say so; the others take their default action
// once the files are removed, as without the handlers.
TEST(CrashSafeOutput, SignalsRemoveTheTemporaryFilesAndKeepTheOldOnes) {
  TempDir inputs;
  WriteFile(inputs / "big.el", BigGraph());
  const std::string result_line = LastLine(RunSgraph({"degeneracy", "-i", inputs / "big.el"}));
  const struct {
    int number;
    std::string last_line;
  } signals[] = {{SIGINT, "Interrupted by signal 2 (SIGINT)"},
                 {SIGTERM, "Interrupted by signal 15 (SIGTERM)"},
                 {SIGHUP, "Interrupted by signal 1 (SIGHUP)"},
                 {SIGPIPE, result_line},
                 {SIGQUIT, result_line},
                 {SIGXCPU, result_line},
                 {SIGALRM, result_line},
                 {SIGUSR1, result_line},
                 {SIGUSR2, result_line},
                 {SIGVTALRM, result_line},
                 {SIGPROF, result_line}};
  for (const auto& s : signals) {
    TempDir dir;
    WriteFile(dir / "degen_order.dat", "old order");
    WriteFile(dir / "rev_degen_order.dat", "old inverse");
    ASSERT_EQ(mkfifo((dir / "kcoresize.dat").c_str(), 0600), 0);
    const Lines files = FilesIn(dir.path());
    Child child({"degeneracy", "-i", inputs / "big.el", "-s", dir.path()});
    for (int wait = 0; wait < 10000 && TempFilesOf(child.pid(), dir.path()).size() < 2; ++wait)
      usleep(1000);
    const bool held = TempFilesOf(child.pid(), dir.path()).size() == 2;
    child.Signal(held ? s.number : SIGKILL);
    const RunResult run = child.Wait();
    ASSERT_TRUE(held) << s.number << ": the temporary files never appeared";
    EXPECT_EQ(run.exit_code, 128 + s.number) << s.number;
    EXPECT_EQ(LastLine(run), s.last_line) << s.number;
    EXPECT_EQ(FilesIn(dir.path()), files) << s.number;
    EXPECT_EQ(ReadFile(dir / "degen_order.dat"), "old order") << s.number;
    EXPECT_EQ(ReadFile(dir / "rev_degen_order.dat"), "old inverse") << s.number;
  }
}

TEST(CrashSafeOutput, AnOutputThatLeadsToAnInputIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  const std::string graph = ReadFile(Fixture("tiny.el"));
  const std::string bin = ReadFile(Fixture("tiny.bin"));
  WriteFile(dir / "g.el", graph);
  WriteFile(dir / "g.bin", bin);
  WriteFile(dir / "h.txt", "1\n");
  ASSERT_EQ(RunSgraph({"degeneracy", "-i", dir / "g.el", "-s", dir / "deg"}).exit_code, 0);
  ASSERT_EQ(
      RunSgraph({"drawing_info", "-i", dir / "g.el", "-d", dir / "deg", "--save", dir / "draw"})
          .exit_code,
      0);
  const std::string xs = ReadFile(dir / "draw/xs.dat");
  const Lines drawing = {"drawing", "-d", dir / "deg", "--drawing", dir / "draw"};
  const auto with = [](Lines args, const Lines& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const std::string in_place = ": it is read in place as an input of this run";
  const struct {
    const char* what;
    std::string link, target;
    Lines args;
    std::string stdin_path, message;
    std::string bytes;  // of the target, before and after
  } cases[] = {
      {"el over its input",
       "link.el",
       "g.el",
       {"convert", "-i", dir / "g.el", "-o", dir / "link.el"},
       "/dev/null",
       ": it is an input of this run",
       graph},
      {"el over its input given on standard input",
       "link.el",
       "g.el",
       {"convert", "-f", "el", "-o", dir / "link.el"},
       dir / "g.el",
       ": it is an input of this run",
       graph},
      {"el over a bin input",
       "link.el",
       "g.bin",
       {"convert", "-i", dir / "g.bin", "-o", dir / "link.el"},
       "/dev/null",
       in_place,
       bin},
      {"png over a data file", "link.png", "draw/xs.dat",
       with(drawing, {"--output", dir / "link.png"}), "/dev/null", in_place, xs},
      {"ppm over a data file", "link.ppm", "draw/xs.dat",
       with(drawing, {"--output", dir / "link.ppm"}), "/dev/null", in_place, xs},
      {"node count over the highlight file", "link.txt", "h.txt",
       with(drawing, {"--output", dir / "p.ppm", "--highlight", dir / "h.txt", "--nodes-output",
                      dir / "link.txt"}),
       "/dev/null", ": it is an input of this run", "1\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir / c.link);
    ASSERT_EQ(symlink((dir / c.target).c_str(), (dir / c.link).c_str()), 0);
    const Lines files = FilesIn(dir.path());
    Child::Options options;
    options.stdin_path = c.stdin_path;
    const RunResult run = Child(c.args, options).Wait();
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_EQ(run.ErrLines(), Lines{"Cannot write " + dir / c.link + c.message}) << c.what;
    EXPECT_EQ(ReadFile(dir / c.target), c.bytes) << c.what;
    EXPECT_EQ(FilesIn(dir.path()), files) << c.what;
    EXPECT_EQ(FilesIn(dir / "draw").size(), 5u) << c.what;
  }
}

TEST(CrashSafeOutput, ASymlinkIsWrittenThroughAndSurvives) {
  TempDir dir;
  const std::string el = RunSgraph({"convert", "-i", Fixture("tiny.el"), "-F", "el"}).out;
  std::filesystem::create_directory(dir / "sub");
  WriteFile(dir / "sub/old.el", "old\n");
  ASSERT_EQ(chmod((dir / "sub/old.el").c_str(), 0640), 0);
  const mode_t umask_now = umask(0);
  umask(umask_now);
  const struct {
    const char* what;
    Lines links;  // each to the next, the last to the target
    std::string target;
    mode_t mode;  // of the target after the run
  } cases[] = {
      {"an existing file keeps its mode", {"a.el"}, "sub/old.el", 0640},
      {"a file not there yet is made", {"b.el"}, "sub/new.el", 0666 & ~umask_now},
      {"a chain of two links", {"c.el", "d.el"}, "sub/old.el", 0640},
  };
  for (const auto& c : cases) {
    for (size_t i = 0; i < c.links.size(); ++i) {
      const std::string to = i + 1 < c.links.size() ? c.links[i + 1] : c.target;
      ASSERT_EQ(symlink(to.c_str(), (dir / c.links[i]).c_str()), 0) << c.what;
    }
    const RunResult run =
        RunSgraph({"convert", "-i", Fixture("tiny.el"), "-o", dir / c.links[0], "-F", "el"});
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    for (const std::string& link : c.links)
      EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << c.what << ", " << link;
    EXPECT_EQ(ReadFile(dir / c.target), el) << c.what;
    struct stat st;
    ASSERT_EQ(stat((dir / c.target).c_str(), &st), 0) << c.what;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.what;
  }
  EXPECT_EQ(FilesIn(dir / "sub"), (Lines{"new.el", "old.el"}));
}

TEST(CrashSafeOutput, DevicesAreWrittenDirectly) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/null", (dir / "null.el").c_str()), 0);
  const struct {
    const char* what;
    Lines args;
    int exit_code;
    std::string last_line;
  } cases[] = {
      {"/dev/null", {"convert", "-i", Fixture("tiny.el"), "-F", "el", "-o", "/dev/null"}, 0, ""},
      {"a symlink to /dev/null",
       {"convert", "-i", Fixture("tiny.el"), "-o", dir / "null.el"},
       0,
       ""},
      {"/dev/full",
       {"convert", "-i", Fixture("tiny.el"), "-F", "el", "-o", "/dev/full"},
       1,
       "No space left on device: close of /dev/full"},
      {"a degeneracy folder's file on /dev/full",
       {"degeneracy", "-i", Fixture("tiny.el"), "-s", dir / "deg"},
       1,
       "No space left on device: close of " + dir / "deg/kcoresize.dat"},
  };
  std::filesystem::create_directory(dir / "deg");
  ASSERT_EQ(symlink("/dev/full", (dir / "deg/kcoresize.dat").c_str()), 0);
  for (const auto& c : cases) {
    const RunResult run = RunSgraph(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(LastLine(run), c.last_line) << c.what;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "null.el"));
  EXPECT_EQ(FilesIn(dir / "deg"), Lines{"kcoresize.dat"});  // the two before it not put in place
}

// Standard output by any of its names, a pipe or a socket: written directly,
// every byte there.
TEST(CrashSafeOutput, StandardOutputByAnyNameIsWrittenDirectly) {
  const std::string el = RunSgraph({"convert", "-i", Fixture("tiny.el"), "-F", "el"}).out;
  for (const bool socket : {false, true}) {
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
      const std::string what = std::string(name) + (socket ? " on a socket" : " into a pipe");
      int ends[2];
      ASSERT_EQ(socket ? socketpair(AF_UNIX, SOCK_STREAM, 0, ends) : pipe(ends), 0);
      Child::Options options;
      options.stdout_fd = ends[1];
      Child child({"convert", "-i", Fixture("tiny.el"), "-F", "el", "-o", name}, options);
      close(ends[1]);
      std::string out;
      char block[4096];
      for (ssize_t got; (got = read(ends[0], block, sizeof block)) > 0;) out.append(block, got);
      close(ends[0]);
      const RunResult run = child.Wait();
      EXPECT_EQ(run.exit_code, 0) << what << run.err;
      EXPECT_EQ(out, el) << what;
    }
  }
}

// A descriptor link to a deleted file reads as "<path> (deleted)": no such
// file is made, and the run is refused.
TEST(CrashSafeOutput, ADescriptorLinkToADeletedFileIsRefused) {
  TempDir dir;
  for (const std::string name : {"/proc/self/fd/3", "/dev/fd/3"}) {
    const RunResult run =
        RunSgraphInShell("exec 3> " + dir / "del.el" + "; rm " + dir / "del.el" + "; ",
                         {"convert", "-i", Fixture("tiny.el"), "-F", "el", "-o", name});
    EXPECT_EQ(run.exit_code, 1) << name;
    EXPECT_EQ(run.ErrLines(),
              (Lines{"Cannot write " + name + ": it is a file that was deleted",
                     name + ": the descriptor it names holds a deleted file, which cannot be "
                            "replaced; name a file in a folder instead"}))
        << name;
    EXPECT_EQ(FilesIn(dir.path()), Lines{}) << name;
  }
}

// Every kind of output is held in a temporary file while the run opens its
// last output, a pipe: killed there (SIGKILL), or by a pipe whose reader went
// away (SIGPIPE, where that output is larger than the pipe holds), the run
// leaves the old files and nothing else.
TEST(CrashSafeOutput, SigkillAndSigpipeLeaveNoTemporaryFileOfAnyOutput) {
  TempDir inputs;
  MakeFolders(inputs);
  const std::string big = inputs / "big.el", path = inputs / "path.el";
  std::string path_edges;  // a path of 100000 edges: its el is far larger than a pipe holds
  for (uint64_t k = 0; k < 100000; ++k)
    path_edges += std::to_string(k) + ' ' + std::to_string(k + 1) + '\n';
  WriteFile(path, path_edges);
  const struct {
    const char* what;
    Lines args;  // "@" stands for the case's folder
    Lines held;  // the old files, written anew before the pipe
    std::string pipe;
    bool larger_than_a_pipe;
  } cases[] = {
      {"an el graph before its labels",
       {"permute", "-i", big, "--by-degree", "-o", "@/g.el", "--save-permutation", "@/labels"},
       {"g.el"},
       "labels",
       false},
      {"a bin graph before its labels",
       {"permute", "-i", big, "--by-degree", "-o", "@/g.bin", "--save-permutation", "@/labels"},
       {"g.bin"},
       "labels",
       false},
      {"the ids before the graph",
       {"convert", "-i", path, "--save-ids", "@/ids.txt", "-o", "@/g.el"},
       {"ids.txt"},
       "g.el",
       true},
      {"a degeneracy folder before the core numbers",
       {"degeneracy", "-i", big, "-s", "@", "--core-numbers", "@/cores.txt"},
       {"degen_order.dat", "kcoresize.dat", "rev_degen_order.dat"},
       "cores.txt",
       false},
      {"a drawing folder",
       {"drawing_info", "-i", big, "-d", inputs / "deg", "--save", "@"},
       {"color_position.dat", "n.dat", "xs.dat", "ys.dat"},
       "edge_info.dat",
       false},
      {"a node count before its picture",
       {"drawing", "-d", inputs / "deg", "--drawing", inputs / "draw", "--output", "@/p.ppm",
        "--nodes-output", "@/nodes.txt"},
       {"nodes.txt"},
       "p.ppm",
       true},
  };
  for (const auto& c : cases) {
    for (const int number : {SIGKILL, SIGPIPE}) {
      if (number == SIGPIPE && !c.larger_than_a_pipe) continue;
      const std::string what =
          std::string(c.what) + (number == SIGKILL ? ", SIGKILL" : ", SIGPIPE");
      TempDir dir;
      for (const std::string& name : c.held) WriteFile(dir / name, "old " + name);
      ASSERT_EQ(mkfifo((dir / c.pipe).c_str(), 0600), 0);
      const Lines files = FilesIn(dir.path());
      Lines args;
      for (std::string arg : c.args)
        args.push_back(arg[0] == '@' ? dir.path() + arg.substr(1) : arg);
      Child child(args);
      for (int wait = 0;
           wait < 10000 && TempFilesOf(child.pid(), dir.path()).size() < c.held.size(); ++wait)
        usleep(1000);
      const bool held = TempFilesOf(child.pid(), dir.path()).size() == c.held.size();
      if (held && number == SIGPIPE) {
        // The reader takes the first bytes and goes away.
        const int reader = open((dir / c.pipe).c_str(), O_RDONLY | O_NONBLOCK);
        pollfd ready{reader, POLLIN, 0};
        char byte;
        EXPECT_EQ(poll(&ready, 1, 60000), 1) << what;
        EXPECT_EQ(read(reader, &byte, 1), 1) << what;
        close(reader);
      } else {
        child.Signal(SIGKILL);
      }
      const RunResult run = child.Wait();
      ASSERT_TRUE(held) << what << ": the temporary files never appeared";
      EXPECT_EQ(run.exit_code, 128 + number) << what;
      EXPECT_EQ(FilesIn(dir.path()), files) << what;
      for (const std::string& name : c.held)
        EXPECT_TRUE(ReadFile(dir / name) == "old " + name) << what << ", " << name;
    }
  }
}

TEST(CrashSafeOutput, LostResultLinesFailTheRun) {
  TempDir dir;
  const std::string el = RunSgraph({"convert", "-i", Fixture("tiny.el"), "-F", "el"}).out;
  Child::Options full, closed;
  full.stderr_path = "/dev/full";
  closed.close_stderr = true;
  for (Child::Options options : {full, closed}) {
    const char* what = options.close_stderr ? "closed" : "/dev/full";
    EXPECT_EQ(Child({"triangle_counting", "-i", Fixture("tiny.el")}, options).Wait().exit_code, 1)
        << what;
    EXPECT_EQ(Child({"degeneracy", "-i", Fixture("tiny.el")}, options).Wait().exit_code, 1) << what;
    // No file of the run takes the place of standard error: the output is
    // the first file it opens.
    options.stdin_path = Fixture("tiny.el");
    EXPECT_EQ(Child({"convert", "-f", "el", "-o", dir / "out.el"}, options).Wait().exit_code, 1)
        << what;
    EXPECT_EQ(ReadFile(dir / "out.el"), el) << what;
  }
  EXPECT_EQ(Child({"triangle_counting", "-i", Fixture("tiny.el")}).Wait().exit_code, 0);
}

// The run is held while it opens the highlight file, a pipe, after it mapped
// the folders; the coordinates are cut short before the pipe ends.
TEST(CrashSafeOutput, AMappedInputCutShortByAnotherProgramEndsTheRunWithItsName) {
  TempDir dir;
  ASSERT_EQ(RunSgraph({"degeneracy", "-i", Fixture("tiny.el"), "-s", dir / "deg"}).exit_code, 0);
  ASSERT_EQ(RunSgraph({"drawing_info", "-i", Fixture("tiny.el"), "-d", dir / "deg", "--save",
                       dir / "draw"})
                .exit_code,
            0);
  ASSERT_EQ(mkfifo((dir / "highlight").c_str(), 0600), 0);
  WriteFile(dir / "nodes.txt", "old\n");
  Child child({"drawing", "-d", dir / "deg", "--drawing", dir / "draw", "--output", dir / "p.png",
               "--highlight", dir / "highlight", "--nodes-output", dir / "nodes.txt"});
  const int pipe_end = open((dir / "highlight").c_str(), O_WRONLY);  // waits for the reader
  ASSERT_EQ(truncate((dir / "draw/xs.dat").c_str(), 0), 0);
  close(pipe_end);
  const RunResult run = child.Wait();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(LastLine(run), "Input file changed while it was read: " + dir / "draw/xs.dat");
  EXPECT_EQ(FilesIn(dir.path()), (Lines{"deg", "draw", "highlight", "nodes.txt"}));
  EXPECT_EQ(ReadFile(dir / "nodes.txt"), "old\n");
}

}  // namespace
