// Entry point: parses the command line and runs the named sub-commands in
// order; turns parser errors into their messages and exit codes, and every
// other error into its message on standard error (the line of what failed,
// for some a second saying what to do) and a failed status (an allocation
// failure into "Out of memory while <phase>").
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <optional>

#include "command_line.h"
#include "io/exit_guard.h"
#include "io/output.h"
#include "util/phase.h"

namespace {

constexpr const char* kOwnImage = "/proc/self/exe";

// Waiting OpenMP threads sleep rather than spin unless the environment says
// otherwise (OMP_WAIT_POLICY, or GOMP_SPINCOUNT, which the GNU runtime puts
// above it): a thread spinning at a barrier takes the CPU that a working
// thread of this run, or another program on the machine, needs, and on a
// loaded machine runs on every CPU were several times slower than on one.
// The GNU runtime reads its variables once, when it is loaded, before main
// and before any code of this program can set them (libc resets the
// environment after the executable's .preinit_array runs), so the program
// runs itself again with the variable set: the same executable, arguments,
// descriptors and process. With the variable set the new image does not
// exec again; if the exec fails, the run goes on as it is. A program started
// by naming the dynamic loader ("ld.so sgraph ...") is not this executable's
// image, and is left as it is.
void SleepWhileWaitingByDefault(char** argv) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) return;
  const char* program = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  struct stat started, image;
  if (program == nullptr || stat(program, &started) != 0 || stat(kOwnImage, &image) != 0 ||
      started.st_dev != image.st_dev || started.st_ino != image.st_ino)
    return;
  if (setenv("OMP_WAIT_POLICY", "passive", /*overwrite=*/0) != 0) return;
  execv(kOwnImage, argv);
}

}  // namespace

int main(int argc, char** argv) {
  SleepWhileWaitingByDefault(argv);
  GuardRun();
  try {
    if (const std::optional<int> parser_status = RunCommandLine(argc, argv)) return *parser_status;
    // Pending graph output goes to standard output at the end; a failed write
    // there must not pass as success.
    FinishOutput();
    // Results and progress lines go to standard error: a run whose lines were
    // lost there (a full disk, a closed descriptor) does not report success.
    std::cerr.flush();
    return std::cerr.good() ? 0 : 1;
  } catch (const std::bad_alloc&) {
    // The arrays that inputs size are checked before they are made; what still
    // fails names the phase it happened in.
    const char* phase = ScopedPhase::Failed();
    std::cerr << "Out of memory while " << (phase != nullptr ? phase : "running the command")
              << '\n'
              << std::flush;
    return 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n' << std::flush;
    return 1;
  }
}
