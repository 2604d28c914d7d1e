#include "io/stdin_spool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/exit_guard.h"
#include "io/input.h"

namespace {

// The kept bytes: a memory file (memfd) while they fit the bound, then a
// temporary file that holds them all.
struct Spool {
  bool keep = false;
  bool in_place = false;  // a regular file read from its start: read again itself
  bool read = false;      // standard input was read while kept
  bool ended = false;     // to its end: a terminal would wait for a second end
  int fd = -1;
  bool on_disk = false;
  uint64_t bytes = 0;
  uint64_t memory_bound = kStdinMemoryBytes;
  std::string folder;  // of the temporary file
};

Spool& TheSpool() {
  static Spool spool;
  return spool;
}

uint64_t MemoryBound() {
  const char* text = std::getenv("SGRAPH_STDIN_MEMORY");
  if (text == nullptr || *text < '0' || *text > '9') return kStdinMemoryBytes;
  char* end = nullptr;
  const unsigned long long bound = std::strtoull(text, &end, 10);
  return *end == '\0' ? bound : kStdinMemoryBytes;
}

std::string TemporaryFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
}

[[noreturn]] void FailToKeep(int error, const std::string& folder) {
  throw std::runtime_error(std::string(std::strerror(error)) +
                           ": cannot keep standard input for the later sub-commands in the "
                           "temporary folder " +
                           folder +
                           "\nSet TMPDIR to a folder with room for the input, or name the input "
                           "file with -i");
}

// Writes all n bytes; false with errno set when a write fails.
bool WriteAll(int fd, const unsigned char* bytes, size_t n) {
  while (n > 0) {
    const ssize_t written = write(fd, bytes, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

// A file of the temporary folder, unlinked once it exists: it is registered
// with the signal handlers for the moment in between.
int CreateUnlinkedFile(const std::string& folder) {
  static unsigned counter = 0;
  for (;;) {
    const std::string path = folder + "/.sgraph-stdin." + std::to_string(getpid()) + "." +
                             std::to_string(counter++) + ".tmp";
    const int slot = AddTempPath(path);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const int error = errno;
    if (fd >= 0) unlink(path.c_str());
    DropTempPath(slot);
    if (fd >= 0) return fd;
    if (error != EEXIST) FailToKeep(error, folder);
  }
}

// The bytes kept in memory, and all that follow, go to a temporary file.
void MoveToDisk(Spool& spool) {
  spool.folder = TemporaryFolder();
  const int file = CreateUnlinkedFile(spool.folder);
  if (spool.bytes > 0) {
    void* kept = mmap(nullptr, spool.bytes, PROT_READ, MAP_SHARED, spool.fd, 0);
    const bool copied =
        kept != MAP_FAILED && WriteAll(file, static_cast<const unsigned char*>(kept), spool.bytes);
    const int error = errno;
    if (kept != MAP_FAILED) munmap(kept, spool.bytes);
    if (!copied) {
      close(file);
      FailToKeep(error, spool.folder);
    }
  }
  if (spool.fd >= 0) close(spool.fd);
  spool.fd = file;
  spool.on_disk = true;
}

// The memory file, made on first use; false when the system refuses it.
bool OpenMemory(Spool& spool) {
  if (spool.fd < 0) spool.fd = memfd_create("sgraph standard input", MFD_CLOEXEC);
  return spool.fd >= 0;
}

// A descriptor of the file of `fd` at its start (it shares the offset: the
// reads of the sub-commands come one after another).
int Reopened(int fd) {
  const int copy = lseek(fd, 0, SEEK_SET) == 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 3) : -1;
  if (copy < 0)
    throw std::runtime_error(std::string(std::strerror(errno)) + ": read of standard input");
  return copy;
}

}  // namespace

void KeepStandardInput(bool keep) {
  Spool& spool = TheSpool();
  if (spool.fd >= 0) close(spool.fd);
  spool = Spool();
  spool.keep = keep;
  struct stat st;
  spool.in_place = keep && fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) &&
                   lseek(STDIN_FILENO, 0, SEEK_CUR) == 0;
  spool.memory_bound = MemoryBound();
}

void KeepStandardInputBytes(const unsigned char* bytes, size_t n) {
  Spool& spool = TheSpool();
  if (!spool.keep) return;
  spool.read = true;
  spool.ended = spool.ended || n == 0;
  if (n == 0 || spool.in_place) return;
  if (!spool.on_disk) {
    if (OpenMemory(spool) && spool.bytes + n <= spool.memory_bound &&
        WriteAll(spool.fd, bytes, n)) {
      spool.bytes += n;
      return;
    }
    MoveToDisk(spool);  // beyond the bound, or refused by memory
  }
  if (!WriteAll(spool.fd, bytes, n)) {
    const int error = errno;
    close(spool.fd);  // the file goes with its last descriptor
    spool.fd = -1;
    FailToKeep(error, spool.folder);
  }
  spool.bytes += n;
}

bool StandardInputKept() { return TheSpool().keep && TheSpool().read; }

int ReplayStandardInput() {
  Spool& spool = TheSpool();
  if (spool.in_place) return Reopened(STDIN_FILENO);
  std::vector<unsigned char> block(kInputBlockBytes);
  while (!spool.ended) {
    const ssize_t got = read(STDIN_FILENO, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      throw std::runtime_error(std::string(std::strerror(errno)) + ": read of standard input");
    KeepStandardInputBytes(block.data(), static_cast<size_t>(got));
  }
  if (!spool.on_disk && !OpenMemory(spool)) MoveToDisk(spool);  // nothing kept: an empty file
  return Reopened(spool.fd);
}
