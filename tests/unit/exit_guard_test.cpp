// The handlers, in a child process that installs them: a signal removes the
// registered temporary files and ends the run with 128 + its number; one that
// comes while files are put in place together waits for the end of it. A
// fault on a mapped input names the file once, however many threads fault.
#include "io/exit_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace {

// The exit status of `body` run in a child with the handlers installed
// (128 + the signal for a signal it did not handle).
// Standard error goes to `stderr_path`.
int StatusOfChild(const std::function<void()>& body, const std::string& stderr_path = "/dev/null") {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    GuardRun();
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ExitGuard, AStopSignalRemovesTheTemporaryFilesAndEndsTheRunWithItsNumber) {
  TempDir dir;
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXCPU, SIGALRM, SIGUSR1,
                           SIGUSR2, SIGVTALRM, SIGPROF}) {
    const std::string temp = dir / "temp", kept = dir / "kept";
    WriteFile(temp, "partial");
    WriteFile(kept, "not registered");
    EXPECT_EQ(StatusOfChild([&] {
                const int slot = AddTempPath(temp);
                AddTempPath(dir / "never created");
                DropTempPath(AddTempPath(kept));  // dropped: renamed into place
                raise(number);
                DropTempPath(slot);
              }),
              128 + number)
        << number;
    EXPECT_FALSE(FileExists(temp)) << number;
    EXPECT_TRUE(FileExists(kept)) << number;
  }
}

TEST(ExitGuard, ASignalWhileFilesArePutInPlaceEndsTheRunAfterThem) {
  TempDir dir;
  EXPECT_EQ(StatusOfChild([&] {
              {
                const StopSignalsDeferred deferred;
                raise(SIGTERM);
                WriteFile(dir / "in place", "");
              }
              WriteFile(dir / "after", "");
            }),
            128 + SIGTERM);
  EXPECT_TRUE(FileExists(dir / "in place"));
  EXPECT_FALSE(FileExists(dir / "after"));
}

TEST(ExitGuard, ASignalTheRunWasStartedWithIgnoredStaysIgnored) {
  EXPECT_EQ(StatusOfChild([] {
              signal(SIGPIPE, SIG_IGN);
              GuardRun();
              raise(SIGPIPE);
            }),
            0);
}

// A page of a file mapped read-only and registered as a mapped input: a write
// to it faults inside the mapping.
char* MapRegisteredPage(const std::string& path) {
  WriteFile(path, std::string(4096, 'x'));
  const int fd = open(path.c_str(), O_RDONLY);
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  AddMapping(page, 4096, path);
  return static_cast<char*>(page);
}

TEST(ExitGuard, FaultsOnAMappedInputOnSeveralThreadsPrintOneLineAtThree) {
  TempDir dir;
  const std::string temp = dir / "temp", err = dir / "err";
  WriteFile(temp, "partial");
  EXPECT_EQ(StatusOfChild(
                [&] {
                  AddTempPath(temp);
                  char* page = MapRegisteredPage(dir / "input");
                  std::atomic<int> ready{0};
                  std::vector<std::thread> threads;
                  for (int t = 0; t < 3; ++t) {
                    threads.emplace_back([&, t] {
                      ready.fetch_add(1);
                      while (ready.load() < 3) {
                      }
                      *reinterpret_cast<volatile char*>(page + 1000 * t) = 'y';
                    });
                  }
                  for (std::thread& thread : threads) thread.join();
                },
                err),
            1);
  EXPECT_EQ(ReadFile(err), "Input file changed while it was read: " + dir / "input" + "\n");
  EXPECT_FALSE(FileExists(temp));
}

TEST(ExitGuard, AFaultWhileFilesArePutInPlaceEndsTheRunAfterThem) {
  TempDir dir;
  EXPECT_EQ(StatusOfChild([&] {
              char* page = MapRegisteredPage(dir / "input");
              std::thread faulting;
              {
                const StopSignalsDeferred deferred;
                faulting = std::thread([page] { *reinterpret_cast<volatile char*>(page) = 'y'; });
                usleep(100000);  // the fault comes meanwhile, however long the files take
                WriteFile(dir / "in place", "");
              }
              faulting.join();
              WriteFile(dir / "after", "");
            }),
            1);
  EXPECT_TRUE(FileExists(dir / "in place"));
  EXPECT_FALSE(FileExists(dir / "after"));
}

}  // namespace
