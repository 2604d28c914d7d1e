#include "graph/sorted_runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "io/exit_guard.h"
#include "util/first_error.h"
#include "util/grains.h"
#include "util/parallel.h"

namespace {

using Pair = PairBuffer::Pair;

uint64_t KeyOf(Pair pair) { return uint64_t{pair.first} << 32 | pair.second; }

// What to do about a folder that cannot take the runs.
std::string FolderAdvice(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the sorted runs of a graph larger than memory filled it; free some space there, or "
             "give a folder with more room with --temp-dir, or the run more --memory";
    case ENOENT:
    case ENOTDIR:
      return "there is no such folder for the sorted runs; create it or give another one with "
             "--temp-dir";
    case EACCES:
    case EPERM:
    case EROFS:
      return "this user may not create files there; give another folder with --temp-dir";
    case EMFILE:
    case ENFILE:
      return "the graph needs more sorted runs than files may be open at once; give the run more "
             "--memory, so that each run holds more edges";
    default:
      return "the sorted runs of a graph larger than memory cannot be written there; give "
             "another folder with --temp-dir";
  }
}

void WriteAll(const SortedRuns& runs, int fd, const Pair* pairs, uint64_t count) {
  const char* bytes = reinterpret_cast<const char*>(pairs);
  uint64_t left = count * sizeof(Pair);
  while (left > 0) {
    const ssize_t written = write(fd, bytes, std::min<uint64_t>(left, uint64_t{1} << 30));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) runs.Refuse(written < 0 ? errno : ENOSPC);
    bytes += written;
    left -= static_cast<uint64_t>(written);
  }
}

std::atomic<uint64_t> named_files{0};

}  // namespace

SortedRuns::~SortedRuns() {
  for (const Run& run : runs_) close(run.fd);
}

int SortedRuns::NewFile() const {
  int fd = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  const int error = errno;
  // EISDIR, EOPNOTSUPP or EINVAL: a file system (or kernel) without files
  // without a name.
  if (error != EISDIR && error != EOPNOTSUPP && error != EINVAL) Refuse(error);
  const std::string path = folder_ + "/.sgraph-run." + std::to_string(getpid()) + "." +
                           std::to_string(named_files++) + ".tmp";
  const int slot = AddTempPath(path);
  fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  const int open_error = errno;
  if (fd >= 0) unlink(path.c_str());
  DropTempPath(slot);
  if (fd < 0) Refuse(open_error);
  return fd;
}

void SortedRuns::Refuse(int error) const {
  throw std::runtime_error(std::string(std::strerror(error)) + ": " + folder_ + "\n" + folder_ +
                           ": " + FolderAdvice(error));
}

void SortedRuns::Add(PairBuffer& pairs) {
  const uint64_t size = pairs.size();
  if (size == 0) return;
  Pair* const data = pairs.data();
  const unsigned parts = ThreadsFor(size, grain::kScatterItems);
  std::vector<Run> made(parts, Run{-1, 0});
  FirstError error;
#pragma omp parallel for schedule(static, 1) num_threads(parts)
  for (unsigned p = 0; p < parts; ++p) {
    error.Run(p, [&] {
      Pair* const begin = data + size * p / parts;
      Pair* end = data + size * (p + 1) / parts;
      const auto same = [](Pair a, Pair b) { return KeyOf(a) == KeyOf(b); };
      // Neighbouring repeats first: all a flood of one record needs.
      end = std::unique(begin, end, same);
      std::sort(begin, end, [](Pair a, Pair b) { return KeyOf(a) < KeyOf(b); });
      end = std::unique(begin, end, same);
      made[p].fd = NewFile();
      made[p].pairs = static_cast<uint64_t>(end - begin);
      WriteAll(*this, made[p].fd, begin, made[p].pairs);
    });
  }
  for (const Run& run : made)
    if (run.fd >= 0) runs_.push_back(run);
  error.Rethrow();
  pairs.truncate(0);
}

void ReadRunBytes(const SortedRuns& runs, int fd, void* to, uint64_t bytes, uint64_t offset) {
  char* at = static_cast<char*>(to);
  while (bytes > 0) {
    const ssize_t got = pread(fd, at, bytes, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) runs.Refuse(got < 0 ? errno : EIO);
    at += got;
    offset += static_cast<uint64_t>(got);
    bytes -= static_cast<uint64_t>(got);
  }
}
