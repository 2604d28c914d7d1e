#include "io/exit_guard.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kSlots = 64;

// A slot is free (0), being filled or emptied (1) or live (2); handlers read
// live slots only, whose text is complete.
struct TempSlot {
  std::atomic<int> state{0};
  char path[PATH_MAX];
};
struct MappingSlot {
  std::atomic<int> state{0};
  uintptr_t begin;
  uint64_t bytes;
  char name[PATH_MAX];
};
TempSlot temp_slots[kSlots];
MappingSlot mapping_slots[kSlots];

// Whoever moves the state from kRunning first wins: a handler that finds the
// files being put in place leaves its signal for the end of that, and a
// commit that finds a handler at work waits for it to end the process.
enum StopState { kRunning, kCommitting, kStopping };
std::atomic<int> stop_state{kRunning};
std::atomic<int> deferred_signal{0};

template <typename Slot>
int Claim(Slot* slots) {
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (slots[i].state.compare_exchange_strong(expected, 1)) return i;
  }
  return -1;
}

void CopyText(char* into, const std::string& text) {
  const size_t length = text.size() < PATH_MAX - 1 ? text.size() : PATH_MAX - 1;
  std::memcpy(into, text.data(), length);
  into[length] = '\0';
}

// Async-signal-safe pieces of the handlers.
void WriteText(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

void RemoveTempFiles() {
  for (TempSlot& slot : temp_slots)
    if (slot.state.load(std::memory_order_acquire) == 2) unlink(slot.path);
}

// The line of a signal that ends the run with a message, or null for one
// whose default action ends it.
const char* StopMessage(int number) {
  switch (number) {
    case SIGINT:
      return "Interrupted by signal 2 (SIGINT)\n";
    case SIGTERM:
      return "Interrupted by signal 15 (SIGTERM)\n";
    case SIGHUP:
      return "Interrupted by signal 1 (SIGHUP)\n";
    default:
      return nullptr;
  }
}

[[noreturn]] void Stop(int number) {
  RemoveTempFiles();
  if (const char* text = StopMessage(number)) {
    WriteText(text);
    _exit(128 + number);
  }
  // The default action, from this thread, with the signal let through.
  signal(number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, number);
  pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(number);
  _exit(128 + number);  // not reached: the default action of each of them ends the process
}

void OnStopSignal(int number) {
  int expected = kRunning;
  if (stop_state.compare_exchange_strong(expected, kStopping)) Stop(number);
  if (expected == kCommitting) deferred_signal.store(number);
  // kStopping: another thread's handler is ending the run.
}

// A fault cannot wait for its turn like a signal from outside (the access
// would fault again), so the handler waits here: for files being put in place
// to be in place, and for ever when another thread is ending the run.
void WaitForTheStop() {
  for (;;) {
    int expected = kRunning;
    if (stop_state.compare_exchange_strong(expected, kStopping)) return;
    if (expected == kStopping) {
      for (;;) pause();  // the other thread's _exit ends this one too
    }
    const timespec a_millisecond{0, 1000000};
    nanosleep(&a_millisecond, nullptr);
  }
}

// The handlers of SIGBUS and SIGSEGV that were there before GuardRun (the
// default, or a sanitizer's), for faults outside the mapped inputs.
struct sigaction previous_bus, previous_segv;

void OnFault(int number, siginfo_t* info, void*) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (MappingSlot& slot : mapping_slots) {
    if (slot.state.load(std::memory_order_acquire) != 2) continue;
    if (address - slot.begin >= slot.bytes) continue;
    WaitForTheStop();
    RemoveTempFiles();
    WriteText("Input file changed while it was read: ");
    WriteText(slot.name);
    WriteText("\n");
    _exit(1);
  }
  // Not a mapped input: the handler from before, when the access is retried.
  RemoveTempFiles();
  sigaction(number, number == SIGBUS ? &previous_bus : &previous_segv, nullptr);
}

// A closed standard descriptor gets /dev/null opened the other way round.
void HoldClosedDescriptor(int fd, int flags) {
  if (fcntl(fd, F_GETFD) != -1) return;
  const int held = open("/dev/null", flags);
  if (held >= 0 && held != fd) {
    dup2(held, fd);
    close(held);
  }
}

}  // namespace

void GuardRun() {
  HoldClosedDescriptor(STDIN_FILENO, O_WRONLY);
  HoldClosedDescriptor(STDOUT_FILENO, O_RDONLY);
  HoldClosedDescriptor(STDERR_FILENO, O_RDONLY);
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigfillset(&stop.sa_mask);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &stop, nullptr);
  for (const int number :
       {SIGPIPE, SIGQUIT, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF}) {
    struct sigaction before {};
    sigaction(number, nullptr, &before);
    if (before.sa_handler == SIG_DFL) sigaction(number, &stop, nullptr);
  }
  struct sigaction fault {};
  fault.sa_sigaction = OnFault;
  fault.sa_flags = SA_SIGINFO;
  sigfillset(&fault.sa_mask);
  for (const int number : {SIGBUS, SIGSEGV}) {
    struct sigaction before {};
    sigaction(number, &fault, &before);
    if (before.sa_sigaction != OnFault) (number == SIGBUS ? previous_bus : previous_segv) = before;
  }
  signal(SIGXFSZ, SIG_IGN);
}

StopSignalsDeferred::StopSignalsDeferred() {
  int expected = kRunning;
  while (!stop_state.compare_exchange_weak(expected, kCommitting)) {
    if (expected == kStopping) pause();  // the handler's _exit ends this
    expected = kRunning;
  }
}

StopSignalsDeferred::~StopSignalsDeferred() {
  stop_state.store(kRunning);
  const int number = deferred_signal.exchange(0);
  if (number != 0) OnStopSignal(number);
}

int AddTempPath(const std::string& path) {
  const int slot = Claim(temp_slots);
  if (slot < 0) throw std::runtime_error("Too many output files open at once: " + path);
  CopyText(temp_slots[slot].path, path);
  temp_slots[slot].state.store(2, std::memory_order_release);
  return slot;
}

void DropTempPath(int slot) { temp_slots[slot].state.store(0, std::memory_order_release); }

int AddMapping(const void* begin, uint64_t bytes, const std::string& name) {
  const int slot = Claim(mapping_slots);
  if (slot < 0) return -1;
  mapping_slots[slot].begin = reinterpret_cast<uintptr_t>(begin);
  mapping_slots[slot].bytes = bytes;
  CopyText(mapping_slots[slot].name, name);
  mapping_slots[slot].state.store(2, std::memory_order_release);
  return slot;
}

void DropMapping(int slot) {
  if (slot >= 0) mapping_slots[slot].state.store(0, std::memory_order_release);
}
