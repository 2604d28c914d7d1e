// Entry point: parses the command line and runs the named sub-commands in
// order; turns parser errors into their messages and exit codes, and every
// other error into its message on standard error (the line of what failed,
// for some a second saying what to do) and a failed status (an allocation
// failure into "Out of memory while <phase>").
#include <exception>
#include <iostream>
#include <new>
#include <optional>

#include "command_line.h"
#include "io/exit_guard.h"
#include "io/output.h"
#include "util/phase.h"

int main(int argc, char** argv) {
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
