/*
 * Keeps one list, guarded by a mutex, of the regular files this run reads, matched by device and
 * inode so that another name or a link still finds them. Noting a file adds to the list, the
 * output check searches it, and forgetting closes the held descriptors and empties it. An output
 * is refused only if its input was noted first.
 */
#include "io/run_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "flags.h"
#include "io/stdin_spool.h"

namespace {

struct RunInput {
  int fd;  // a duplicate, kept open
  dev_t device;
  ino_t inode;
  bool in_place;
};

std::mutex inputs_mutex;
std::vector<RunInput>& Inputs() {
  static std::vector<RunInput> inputs;
  return inputs;
}

}  // namespace

void NoteRunInput(int fd, bool in_place) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const std::lock_guard<std::mutex> lock(inputs_mutex);
  for (RunInput& input : Inputs()) {
    if (input.device == st.st_dev && input.inode == st.st_ino) {
      // Only ever turns true: a file noted by name and later mapped counts as in place, with no
      // second descriptor.
      input.in_place = input.in_place || in_place;
      return;
    }
  }
  // Numbered 3 or higher, so it never lands on a closed standard stream; the caller still owns fd.
  const int kept = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (kept < 0) throw std::runtime_error(std::string(std::strerror(errno)) + ": keep input open");
  Inputs().push_back({kept, st.st_dev, st.st_ino, in_place});
}

void NoteRunInput(const std::string& name) {
  // Only a regular file is opened here: opening a pipe would count as its
  // reader for whoever writes it.
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // If a pipe took the name since the stat, O_NONBLOCK keeps the open from waiting for a writer.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;  // what cannot be opened is not read either
  NoteRunInput(fd, false);
  close(fd);
}

void RefuseInputAsOutput(const std::string& name) {
  struct stat output;
  if (stat(name.c_str(), &output) != 0) return;  // a new file replaces no input
  const std::lock_guard<std::mutex> lock(inputs_mutex);
  for (const RunInput& input : Inputs()) {
    if (input.device != output.st_dev || input.inode != output.st_ino) continue;
    throw std::runtime_error("Cannot write " + name + ": it is " +
                             (input.in_place ? "read in place as " : "") + "an input of this run");
  }
}

void PlanRunInputs(size_t sub_commands) {
  if (flags::input_file == "-") flags::input_file.clear();
  KeepStandardInput(sub_commands > 1);
}

void ForgetRunInputs() {
  const std::lock_guard<std::mutex> lock(inputs_mutex);
  for (const RunInput& input : Inputs()) close(input.fd);
  Inputs().clear();
}
