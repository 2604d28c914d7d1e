#include "io/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "io/exit_guard.h"
#include "io/file_errors.h"
#include "io/folder_lock.h"
#include "io/run_inputs.h"

namespace {

OutputBatch* current_batch = nullptr;
bool named_temp_files_only = false;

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

// The start of the hidden names of the temporary files of `path`: they tell
// which file they become, and the pid and a counter follow.
std::string TempPrefix(const std::string& path) {
  const size_t folder_end = path.rfind('/') + 1;  // 0 when there is no folder
  return "." + path.substr(folder_end, 200) + ".";
}

// A name of its own in the folder of `path`.
std::string TempName(const std::string& path) {
  static unsigned counter = 0;
  return path.substr(0, path.rfind('/') + 1) + TempPrefix(path) + std::to_string(getpid()) + "." +
         std::to_string(counter++) + ".tmp";
}

// The pid in `entry` when it is a temporary file name of the target with
// `prefix` ("<prefix><pid>.<n>.tmp"), else 0.
pid_t TempFileOwner(const std::string& entry, const std::string& prefix) {
  const std::string suffix = ".tmp";
  if (entry.size() <= prefix.size() + suffix.size() ||
      entry.compare(0, prefix.size(), prefix) != 0 ||
      entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string middle =
      entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
  const size_t dot = middle.find('.');
  if (dot == 0 || dot == std::string::npos || dot + 1 == middle.size() || dot > 9) return 0;
  if (middle.find_first_not_of("0123456789.") != std::string::npos || middle.rfind('.') != dot)
    return 0;
  return static_cast<pid_t>(std::atol(middle.substr(0, dot).c_str()));
}

// Removes the temporary files of `path` whose process no longer exists: left
// by a run that was killed (SIGKILL) while it had them.
void RemoveStaleTempFiles(const std::string& path) {
  DIR* folder = opendir(FolderOf(path).c_str());
  if (folder == nullptr) return;
  const std::string prefix = TempPrefix(path);
  while (const dirent* entry = readdir(folder)) {
    const pid_t owner = TempFileOwner(entry->d_name, prefix);
    if (owner <= 0 || owner == getpid()) continue;
    if (kill(owner, 0) != 0 && errno == ESRCH) unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

// Whether files without a name can be linked into place here: through
// /proc/self/fd, which needs no privilege.
bool CanLinkUnnamedFiles() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can && !named_temp_files_only;
}

// A new file without a name in `folder`, or -1 with errno set; EOPNOTSUPP,
// EISDIR and EINVAL say that the file system or the kernel has none.
int CreateUnnamedFile(const std::string& folder) {
  if (!CanLinkUnnamedFiles()) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// A stream on the open descriptor of this process that is the socket `st`:
// a socket cannot be opened by name.
std::FILE* StreamOfOwnSocket(const struct stat& st) {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return nullptr;
  std::FILE* stream = nullptr;
  while (const dirent* entry = readdir(fds)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    struct stat own;
    if (fd == dirfd(fds) || fstat(fd, &own) != 0) continue;
    if (own.st_dev != st.st_dev || own.st_ino != st.st_ino) continue;
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy >= 0 && (stream = fdopen(copy, "w")) == nullptr) close(copy);
    break;
  }
  closedir(fds);
  return stream;
}

// A descriptor link (/proc/self/fd/N) to a file that was deleted has no folder
// to put a new file in; the name it reads as, "<path> (deleted)", is no file.
[[noreturn]] void RefuseDeletedFile(const std::string& name) {
  throw std::runtime_error("Cannot write " + name + ": it is a file that was deleted\n" + name +
                           ": the descriptor it names holds a deleted file, which cannot be "
                           "replaced; name a file in a folder instead");
}

void Remove(OutputFile::Written& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  if (file.temp_path.empty()) return;
  unlink(file.temp_path.c_str());
  DropTempPath(file.temp_slot);
  file.temp_path.clear();
}

// Gives a file without a name its hidden name beside its target.
void Link(OutputFile::Written& file) {
  const std::string descriptor = "/proc/self/fd/" + std::to_string(file.fd);
  for (int attempt = 0;; ++attempt) {
    const std::string path = TempName(file.final_path);
    const int slot = AddTempPath(path);  // before the name exists: a signal may come any time
    if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.temp_path = path;
      file.temp_slot = slot;
      close(file.fd);
      file.fd = -1;
      return;
    }
    const int error = errno;
    DropTempPath(slot);
    if (error != EEXIST || attempt == 100) ThrowSystemError(error, "rename to " + file.name);
  }
}

// Puts written files in place together: every file without a name is linked
// first, so that a failure there leaves every old file as it was, then each is
// renamed over its target. On failure the files not yet in place are removed.
void PutInPlace(std::vector<OutputFile::Written>& files) {
  std::vector<std::string> folders;
  for (const OutputFile::Written& file : files) folders.push_back(FolderOf(file.final_path));
  const FolderLocks locks(folders, FolderLocks::kExclusive);
  const StopSignalsDeferred deferred;
  try {
    for (OutputFile::Written& file : files)
      if (file.fd >= 0) Link(file);
    for (OutputFile::Written& file : files) {
      if (rename(file.temp_path.c_str(), file.final_path.c_str()) != 0)
        ThrowSystemError(errno, "rename to " + file.name);
      DropTempPath(file.temp_slot);
      file.temp_path.clear();
    }
  } catch (const std::exception&) {
    for (OutputFile::Written& file : files) Remove(file);
    throw;
  }
}

// What identifies the file that `name` leads to, to tell whether two names are
// one file: the inode of an existing regular file, the path of a new one with
// every symlink followed; empty for anything else (a device or a pipe may be
// named twice) and for a name that cannot be resolved (its open says why).
std::string FileIdentity(const std::string& name) {
  if (name.empty()) return "";
  struct stat st;
  if (stat(name.c_str(), &st) == 0)
    return S_ISREG(st.st_mode)
               ? "inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)
               : "";
  try {
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::weakly_canonical(std::filesystem::absolute(FollowSymlinks(name)), error);
    return error ? "" : "path " + path.string();
  } catch (const std::exception&) {
    return "";
  }
}

void RefuseOneFileTwice(const std::vector<std::string>& outputs) {
  std::vector<std::string> identities;
  for (const std::string& name : outputs) identities.push_back(FileIdentity(name));
  for (size_t second = 0; second < outputs.size(); ++second) {
    for (size_t first = 0; first < second; ++first) {
      if (identities[first].empty() || identities[first] != identities[second]) continue;
      throw std::runtime_error("Two outputs of this run are the same file: " + outputs[first] +
                               " and " + outputs[second] + "\n" + outputs[second] +
                               ": one would replace the other; give each output a file of its own");
    }
  }
}

}  // namespace

OutputFile::OutputFile(const std::string& name) {
  file_.name = name;
  RefuseInputAsOutput(name);
  struct stat st;
  const bool exists = stat(name.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    stream_ = std::fopen(name.c_str(), "w");
    const int error = errno;
    if (stream_ == nullptr && S_ISSOCK(st.st_mode)) stream_ = StreamOfOwnSocket(st);
    if (stream_ == nullptr) ThrowCannotCreate(error, name);
    return;
  }
  file_.final_path = FollowSymlinks(name);
  // A file that has no name left, reached through a descriptor link (a file
  // replaced meanwhile by another run has lost its name too, but the path
  // leads to its successor).
  struct stat final_st;
  if (exists && st.st_nlink == 0 && lstat(file_.final_path.c_str(), &final_st) != 0)
    RefuseDeletedFile(name);
  // A file the user may not write stays refused, as when it was opened.
  if (exists && access(file_.final_path.c_str(), W_OK) != 0) ThrowCannotCreate(errno, name);
  RemoveStaleTempFiles(file_.final_path);
  int fd = CreateUnnamedFile(FolderOf(file_.final_path));
  if (fd < 0 && !NoUnnamedFiles(errno)) ThrowCannotCreate(errno, name);
  for (int attempt = 0; fd < 0; ++attempt) {
    file_.temp_path = TempName(file_.final_path);
    file_.temp_slot = AddTempPath(file_.temp_path);  // before the file exists
    fd = open(file_.temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    const int error = errno;
    DropTempPath(file_.temp_slot);
    file_.temp_path.clear();
    if (error != EEXIST || attempt == 100) ThrowCannotCreate(error, name);
  }
  if (exists) fchmod(fd, st.st_mode & 07777);
  // The stream gets a descriptor of its own; a file without a name keeps this
  // one open until it is linked into place.
  const int stream_fd = file_.temp_path.empty() ? fcntl(fd, F_DUPFD_CLOEXEC, 3) : fd;
  if (file_.temp_path.empty()) file_.fd = fd;
  stream_ = stream_fd < 0 ? nullptr : fdopen(stream_fd, "w");
  if (stream_ == nullptr) {
    const int error = errno;
    if (stream_fd >= 0) close(stream_fd);
    Discard();
    ThrowCannotCreate(error, name);
  }
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  Remove(file_);
}

void OutputFile::Commit() {
  errno = 0;
  const int closed = std::fclose(stream_);
  const int error = errno;
  stream_ = nullptr;
  if (closed != 0) {
    Discard();
    ThrowSystemError(error, "close of " + file_.name);
  }
  if (file_.temp_path.empty() && file_.fd < 0) return;  // written directly
  // From here on the batch or PutInPlace owns the temporary file.
  std::vector<OutputFile::Written> files{file_};
  file_.temp_path.clear();
  file_.fd = -1;
  if (current_batch != nullptr)
    current_batch->pending_.push_back(files[0]);
  else
    PutInPlace(files);
}

OutputBatch::OutputBatch(const std::vector<std::string>& outputs) : previous_(current_batch) {
  RefuseOneFileTwice(outputs);
  current_batch = this;
}

OutputBatch::~OutputBatch() {
  if (current_batch == this) current_batch = previous_;
  for (OutputFile::Written& file : pending_) Remove(file);
}

void OutputBatch::Commit() {
  current_batch = previous_;
  std::vector<OutputFile::Written> files;
  files.swap(pending_);
  if (previous_ != nullptr) {  // an enclosing batch puts them in place with its own
    for (OutputFile::Written& file : files) previous_->pending_.push_back(file);
    return;
  }
  PutInPlace(files);
}

void UseNamedTempFilesForTesting(bool named) { named_temp_files_only = named; }
