// Replays inputs through a fuzz target without the fuzzer: runs its
// LLVMFuzzerTestOneInput once on every file named on the command line and
// every file under the folders named, in sorted order, all in one process as
// the fuzzer runs them. Prints nothing when every run returns; otherwise names
// the input that aborted, crashed, threw, exited, tripped a sanitizer or
// leaked, and fails.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define REPLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REPLAY_ASAN 1
#endif
#endif
#ifdef REPLAY_ASAN
#include <sanitizer/lsan_interface.h>
// Part of the sanitizers' allocator interface, whose header g++ does not ship.
using MallocHook = void (*)(const volatile void*, size_t);
using FreeHook = void (*)(const volatile void*);
extern "C" int __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);

// A sanitizer that finds a fault reports it and aborts, so that the handler of
// SIGABRT names the input. The sanitizer build has both, and g++ gives each its
// own runtime, which rules out one death callback for the two.
extern "C" const char* __asan_default_options() { return "abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1"; }
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional, as under the fuzzer: null when the target does not define it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The input being run. The failure paths may run in a signal handler, so they
// only read it and call write().
const char* current_input = nullptr;

void ReportCurrentInput(const char* what) {
  if (current_input == nullptr) return;
  for (const char* part : {"fuzz replay: ", current_input, ": ", what, "\n"}) {
    if (write(STDERR_FILENO, part, std::strlen(part)) < 0) return;
  }
}

void OnFatalSignal(int signal_number) {
  ReportCurrentInput("killed by a signal");
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

#ifdef REPLAY_ASAN
// Allocations and releases during the current run, on any thread: a leak
// check costs milliseconds, so it is made only after a run that left blocks
// behind.
std::atomic<size_t> mallocs{0}, frees{0};
#endif

void InstallFailureReports() {
#ifdef REPLAY_ASAN
  __sanitizer_install_malloc_and_free_hooks([](const volatile void*, size_t) { ++mallocs; },
                                            [](const volatile void*) { ++frees; });
  // The sanitizers handle the fault signals themselves: a handler of ours
  // would replace their report.
  const int signals[] = {SIGABRT, SIGILL};
#else
  const int signals[] = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV};
#endif
  for (const int signal_number : signals) signal(signal_number, OnFatalSignal);
  // A target that exits did not finish its input, whatever the status.
  std::atexit([] {
    if (current_input == nullptr) return;
    ReportCurrentInput("exited during the run");
    std::_Exit(1);
  });
}

// The files named and the regular files under the folders named, sorted.
// Exits on a name that is neither, so that a mistyped folder cannot pass.
std::vector<std::string> ListInputs(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path path = argv[i];
    if (fs::is_regular_file(path)) {
      inputs.push_back(path.string());
    } else if (fs::is_directory(path)) {
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) inputs.push_back(entry.path().string());
    } else {
      std::fprintf(stderr, "fuzz replay: %s: no such file or folder\n", argv[i]);
      std::exit(2);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::string ReadInput(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in) {
    std::fprintf(stderr, "fuzz replay: %s: cannot read it\n", path.c_str());
    std::exit(2);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> inputs = ListInputs(argc, argv);
  if (inputs.empty()) {
    std::fprintf(stderr, "fuzz replay: no inputs\n");
    return 2;
  }
  InstallFailureReports();
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const std::string& path : inputs) {
    const std::string bytes = ReadInput(path);
    // A buffer of exactly the input's size, as the fuzzer passes it, so that
    // the sanitizers catch a read past its end.
    const std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::memcpy(data.get(), bytes.data(), bytes.size());
    current_input = path.c_str();
#ifdef REPLAY_ASAN
    mallocs = 0;
    frees = 0;
#endif
    try {
      LLVMFuzzerTestOneInput(data.get(), bytes.size());
    } catch (const std::exception& e) {
      current_input = nullptr;
      std::fprintf(stderr, "fuzz replay: %s: threw %s\n", path.c_str(), e.what());
      return 1;
    } catch (...) {
      current_input = nullptr;
      std::fprintf(stderr, "fuzz replay: %s: threw a non-standard exception\n", path.c_str());
      return 1;
    }
#ifdef REPLAY_ASAN
    // Leaks are checked after the input, as the fuzzer does, to name it;
    // exiting normally would report the same leak again.
    if (mallocs != frees && __lsan_do_recoverable_leak_check() != 0) {
      ReportCurrentInput("leaked memory");
      std::_Exit(1);
    }
#endif
    current_input = nullptr;
  }
  return 0;
}
