// The stop-signal handlers, in a child process that installs them: a signal
// removes the registered temporary files and exits with 128 + its number; one
// that comes while files are put in place together waits for the end of it.
#include "io/exit_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "temp_dir.h"

namespace {

// The exit status of `body` run in a child with the handlers installed
// (128 + the signal for a signal it did not handle).
int StatusOfChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);  // the handler's line
    GuardRun();
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ExitGuard, AStopSignalRemovesTheTemporaryFilesAndExitsWithItsNumber) {
  TempDir dir;
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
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
              128 + number);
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

}  // namespace
