/*
 * Turns each full buffer of pairs into a sorted file without repeats. Add sorts by a packed key,
 * compacts each thread's part in place, sums the kept counts into file positions and lets the
 * threads write side by side into one file from NewFile. Repeats are dropped within one call of
 * Add, not between calls. SortedRuns owns the runs' descriptors and closes them in its destructor,
 * so they must not be used after it. Failed writes and reads, unless merely interrupted, end in
 * Refuse, which throws with the folder and advice.
 */
#include "graph/sorted_runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "io/exit_guard.h"
#include "util/first_error.h"
#include "util/grains.h"
#include "util/parallel.h"
#include "util/radix_sort_by_key.h"

namespace {

using Pair = PairBuffer::Pair;

// As integers these keys order by first, then second: (1, 2) gives 4294967298, above any key with
// first 0.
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

// Writes the pairs at pair `place` of the file.
void WriteAll(const SortedRuns& runs, int fd, const Pair* pairs, uint64_t count, uint64_t place) {
  const char* bytes = reinterpret_cast<const char*>(pairs);
  uint64_t left = count * sizeof(Pair), offset = place * sizeof(Pair);
  while (left > 0) {
    const ssize_t written =
        pwrite(fd, bytes, std::min<uint64_t>(left, uint64_t{1} << 30), static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes reports no errno and would loop forever, so it counts as a full disk.
    if (written <= 0) runs.Refuse(written < 0 ? errno : ENOSPC);
    bytes += written;
    offset += static_cast<uint64_t>(written);
    left -= static_cast<uint64_t>(written);
  }
}

std::atomic<uint64_t> named_files{0};
bool named_for_testing = false;

}  // namespace

SortedRuns::~SortedRuns() {
  for (const Run& run : runs_) close(run.fd);
}

void SortedRuns::UseNamedFilesForTesting(bool named) { named_for_testing = named; }

int SortedRuns::NewFile() const {
  int fd = named_for_testing ? -1 : open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // The tests' switch skips the open, so an error is supplied that leads to the named file below.
  const int error = named_for_testing ? EOPNOTSUPP : errno;
  // EISDIR, EOPNOTSUPP or EINVAL: a file system (or kernel) without files
  // without a name.
  if (error != EISDIR && error != EOPNOTSUPP && error != EINVAL) Refuse(error);
  const std::string path = folder_ + "/.sgraph-run." + std::to_string(getpid()) + "." +
                           std::to_string(named_files++) + ".tmp";
  // Registered before the file exists, so that a signal right after its creation already finds the
  // path.
  const int slot = AddTempPath(path);
  fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  // Saved at once, since the calls before Refuse may change errno.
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
  const unsigned threads = ThreadsFor(size, grain::kScatterItems);
  // The key packs the source above the target, each in the bits of the largest id.
  node_t largest = 0;
#pragma omp parallel for reduction(max : largest) num_threads(threads)
  for (uint64_t k = 0; k < size; ++k) largest = std::max({largest, data[k].first, data[k].second});
  // Largest id 5 gives 3 bits and a 6-bit key; ids that are all 0 still get 1 bit.
  unsigned id_bits = 1;
  while (id_bits < 32 && (uint64_t{largest} >> id_bits) != 0) ++id_bits;
  struct Free {
    void operator()(Pair* pairs) const { std::free(pairs); }
  };
  // The pair list leaves room for it (PairBuffer::PairsIn).
  const std::unique_ptr<Pair, Free> scratch(static_cast<Pair*>(std::malloc(size * sizeof(Pair))));
  if (!scratch) throw std::bad_alloc();
  Pair* const sorted = RadixSortByKey(data, scratch.get(), size, 2 * id_bits, [id_bits](Pair pair) {
    return uint64_t{pair.first} << id_bits | pair.second;
  });
  // Each thread drops the repeats of its part in place, against the pair
  // before the part read first, then writes what it kept at its place in the run.
  std::vector<uint64_t> begins(threads + 1), places(threads + 1, 0);
  std::vector<Pair> before(threads);
  for (unsigned p = 0; p <= threads; ++p) begins[p] = size * p / threads;
  // Read before the threads start, since another thread writes to the part that holds this pair.
  for (unsigned p = 1; p < threads; ++p) before[p] = sorted[begins[p] - 1];
#pragma omp parallel for schedule(static, 1) num_threads(threads)
  for (unsigned p = 0; p < threads; ++p) {
    uint64_t written = begins[p];
    // The complement differs from the first key, so the very first pair is kept whatever its
    // value.
    uint64_t previous = p == 0 ? ~KeyOf(sorted[0]) : KeyOf(before[p]);
    for (uint64_t k = begins[p]; k < begins[p + 1]; ++k) {
      const Pair pair = sorted[k];
      if (KeyOf(pair) == previous) continue;
      previous = KeyOf(pair);
      sorted[written++] = pair;
    }
    places[p + 1] = written - begins[p];
  }
  // Running sum: kept counts 3, 2 and 4 become the places 0, 3, 5 and 9, the last being the run's
  // length.
  for (unsigned p = 0; p < threads; ++p) places[p + 1] += places[p];
  // Stored before writing, with 0 pairs, so that the destructor closes the file if a write throws;
  // the count is set once all parts are written.
  runs_.push_back(Run{NewFile(), 0});
  const int fd = runs_.back().fd;
  FirstError error;
#pragma omp parallel for schedule(static, 1) num_threads(threads)
  for (unsigned p = 0; p < threads; ++p)
    error.Run(
        p, [&] { WriteAll(*this, fd, sorted + begins[p], places[p + 1] - places[p], places[p]); });
  error.Rethrow();
  runs_.back().pairs = places[threads];
  pairs.truncate(0);
}

void ReadRunBytes(const SortedRuns& runs, int fd, void* to, uint64_t bytes, uint64_t offset) {
  char* at = static_cast<char*>(to);
  while (bytes > 0) {
    const ssize_t got = pread(fd, at, bytes, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // pread returns 0 at the end of the file without setting errno, so a file shorter than asked
    // for is reported as EIO.
    if (got <= 0) runs.Refuse(got < 0 ? errno : EIO);
    at += got;
    offset += static_cast<uint64_t>(got);
    bytes -= static_cast<uint64_t>(got);
  }
}
