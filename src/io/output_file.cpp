#include "io/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "io/exit_guard.h"
#include "io/file_errors.h"
#include "io/run_inputs.h"

namespace {

OutputBatch* current_batch = nullptr;

[[noreturn]] void ThrowSystemError(int error, const std::string& what) {
  throw std::runtime_error(std::string(std::strerror(error)) + ": " + what);
}

// "<system text>: outfile", then what happened to the file `name` and what to do.
[[noreturn]] void ThrowCannotCreate(int error, const std::string& name) {
  ThrowSystemError(error, "outfile\n" + CannotWrite(error, name));
}

// `name` with symlinks followed to the file they lead to, which may not exist
// yet. The folders on the way are left as they are: a rename in the folder of
// the last link's target is what replaces the file.
std::string FollowSymlinks(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length < 0) return path;
    if (static_cast<size_t>(length) == sizeof target) ThrowCannotCreate(ENAMETOOLONG, name);
    const std::string link(target, static_cast<size_t>(length));
    path = link[0] == '/' ? link : path.substr(0, path.rfind('/') + 1) + link;
  }
  ThrowCannotCreate(ELOOP, name);
}

// A name of its own in the folder of `path`: hidden, and telling which file
// it becomes.
std::string TempName(const std::string& path) {
  static unsigned counter = 0;
  const size_t folder_end = path.rfind('/') + 1;  // 0 when there is no folder
  const std::string base = path.substr(folder_end, 200);
  return path.substr(0, folder_end) + "." + base + "." + std::to_string(getpid()) + "." +
         std::to_string(counter++) + ".tmp";
}

// Puts a closed temporary file in place; on failure removes it.
void Rename(const std::string& temp_path, const std::string& final_path, int temp_slot,
            const std::string& name) {
  const int result = rename(temp_path.c_str(), final_path.c_str());
  const int error = errno;
  if (result != 0) unlink(temp_path.c_str());
  DropTempPath(temp_slot);
  if (result != 0) ThrowSystemError(error, "rename to " + name);
}

}  // namespace

OutputFile::OutputFile(const std::string& name) : name_(name) {
  RefuseInputAsOutput(name);
  final_path_ = FollowSymlinks(name);
  struct stat st;
  const bool exists = stat(final_path_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    stream_ = std::fopen(name.c_str(), "w");
    if (stream_ == nullptr) ThrowCannotCreate(errno, name);
    return;
  }
  // A file the user may not write stays refused, as when it was opened.
  if (exists && access(final_path_.c_str(), W_OK) != 0) ThrowCannotCreate(errno, name);
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp_path_ = TempName(final_path_);
    temp_slot_ = AddTempPath(temp_path_);  // before the file exists: a signal may come any time
    fd = open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    const int error = errno;
    DropTempPath(temp_slot_);
    temp_slot_ = -1;
    temp_path_.clear();
    if (error != EEXIST || attempt == 100) ThrowCannotCreate(error, name);
  }
  if (exists) fchmod(fd, st.st_mode & 07777);
  stream_ = fdopen(fd, "w");
  if (stream_ == nullptr) {
    const int error = errno;
    close(fd);
    Discard();
    ThrowCannotCreate(error, name);
  }
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (temp_path_.empty()) return;
  unlink(temp_path_.c_str());
  DropTempPath(temp_slot_);
  temp_path_.clear();
}

void OutputFile::Commit() {
  errno = 0;
  const int closed = std::fclose(stream_);
  const int error = errno;
  stream_ = nullptr;
  if (closed != 0) {
    Discard();
    ThrowSystemError(error, "close of " + name_);
  }
  if (temp_path_.empty()) return;
  const std::string temp_path = temp_path_;
  temp_path_.clear();  // from here on the batch or the rename owns it
  if (current_batch != nullptr)
    current_batch->pending_.push_back({name_, temp_path, final_path_, temp_slot_});
  else
    Rename(temp_path, final_path_, temp_slot_, name_);
}

OutputBatch::OutputBatch() : previous_(current_batch) { current_batch = this; }

OutputBatch::~OutputBatch() {
  if (current_batch == this) current_batch = previous_;
  for (const Pending& file : pending_) {
    if (file.temp_path.empty()) continue;
    unlink(file.temp_path.c_str());
    DropTempPath(file.temp_slot);
  }
}

void OutputBatch::Commit() {
  current_batch = previous_;
  if (previous_ != nullptr) {  // an enclosing batch puts them in place with its own
    for (Pending& file : pending_) previous_->pending_.push_back(file);
    pending_.clear();
    return;
  }
  const StopSignalsDeferred deferred;
  for (Pending& file : pending_) {
    const std::string temp_path = file.temp_path;
    file.temp_path.clear();
    Rename(temp_path, file.final_path, file.temp_slot, file.name);
  }
}
