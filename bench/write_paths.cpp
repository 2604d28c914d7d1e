// The ways of putting a block of bytes already in memory into a new file, on
// OMP_NUM_THREADS threads, timed on their own (results-writing.md):
//   write_paths FOLDER MIB write    one thread, write(2) of 64 KiB blocks in order,
//                                   as the output buffer hands them on
//   write_paths FOLDER MIB pwrite   every thread, pwrite(2) of 1 MiB pieces at their offsets
//   write_paths FOLDER MIB mmap     ftruncate, then every thread copies 1 MiB pieces into
//                                   a shared writable mapping
// The file has no name (O_TMPFILE in FOLDER), as the tool's temporary files;
// it is dropped at the end. Prints "<mode> <threads> threads: <ms> ms".
#include <fcntl.h>
#include <omp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kBlock = 65536;
constexpr uint64_t kPiece = uint64_t{1} << 20;

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

void WriteInOrder(int fd, const char* bytes, uint64_t size) {
  for (uint64_t at = 0; at < size; at += kBlock) {
    const uint64_t n = std::min(kBlock, size - at);
    if (write(fd, bytes + at, n) != static_cast<ssize_t>(n)) Fail("write");
  }
}

void WriteAtOffsets(int fd, const char* bytes, uint64_t size) {
  const int64_t pieces = static_cast<int64_t>((size + kPiece - 1) / kPiece);
#pragma omp parallel for schedule(dynamic, 1)
  for (int64_t p = 0; p < pieces; ++p) {
    const uint64_t at = p * kPiece, n = std::min(kPiece, size - at);
    if (pwrite(fd, bytes + at, n, at) != static_cast<ssize_t>(n)) Fail("pwrite");
  }
}

void CopyIntoMapping(int fd, const char* bytes, uint64_t size) {
  if (ftruncate(fd, size) != 0) Fail("ftruncate");
  void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) Fail("mmap");
  char* const file = static_cast<char*>(map);
  const int64_t pieces = static_cast<int64_t>((size + kPiece - 1) / kPiece);
#pragma omp parallel for schedule(dynamic, 1)
  for (int64_t p = 0; p < pieces; ++p) {
    const uint64_t at = p * kPiece;
    std::memcpy(file + at, bytes + at, std::min(kPiece, size - at));
  }
  munmap(map, size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: write_paths FOLDER MIB write|pwrite|mmap\n");
    return 2;
  }
  const std::string mode = argv[3];
  const uint64_t size = std::strtoull(argv[2], nullptr, 10) << 20;
  std::vector<char> bytes(size);
  for (uint64_t k = 0; k < size; ++k) bytes[k] = static_cast<char>(k * 7);
  const int fd = open(argv[1], O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) Fail("open");
  const auto start = std::chrono::steady_clock::now();
  if (mode == "write")
    WriteInOrder(fd, bytes.data(), size);
  else if (mode == "pwrite")
    WriteAtOffsets(fd, bytes.data(), size);
  else if (mode == "mmap")
    CopyIntoMapping(fd, bytes.data(), size);
  else
    Fail("mode");
  const auto end = std::chrono::steady_clock::now();
  close(fd);
  std::printf("%s %d threads: %.0f ms\n", mode.c_str(), mode == "write" ? 1 : omp_get_max_threads(),
              std::chrono::duration<double, std::milli>(end - start).count());
  return 0;
}
