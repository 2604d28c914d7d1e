#include "util/parallel.h"

#include <omp.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The bytes of `text` as the OpenMP runtime reads a stack size: a number
// with an optional unit B, K, M or G (K when none); 0 when it is not one.
size_t StackBytes(const char* text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text) return 0;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  unsigned shift = 10;
  switch (std::tolower(static_cast<unsigned char>(*end))) {
    case '\0':
    case 'k':
      break;
    case 'b':
      shift = 0;
      break;
    case 'm':
      shift = 20;
      break;
    case 'g':
      shift = 30;
      break;
    default:
      return 0;
  }
  if (value > (SIZE_MAX >> shift)) return 0;
  return static_cast<size_t>(value << shift);
}

void* DoNothing(void*) { return nullptr; }

}  // namespace

size_t RuntimeStackBytes() {
  for (const char* name : {"OMP_STACKSIZE", "GOMP_STACKSIZE"}) {
    const char* text = std::getenv(name);
    const size_t bytes = text != nullptr ? StackBytes(text) : 0;
    if (bytes != 0) return bytes;
  }
  return 0;
}

void SetThreadCount(uint64_t threads) {
  omp_set_num_threads(static_cast<int>(threads < 1              ? 1
                                       : threads > kMostThreads ? kMostThreads
                                                                : threads));
}

unsigned ThreadCount() { return static_cast<unsigned>(omp_get_max_threads()); }

void CheckThreadsStart() {
  // The most threads started so far: the runtime keeps its team's threads, so
  // a process that runs many command lines (the tests, the fuzz targets)
  // starts each count once.
  static unsigned started_before = 1;
  const unsigned threads = ThreadCount();
  if (threads <= started_before) return;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  const size_t stack = RuntimeStackBytes();
  if (stack != 0) pthread_attr_setstacksize(&attributes, stack);
  // All at once, as the runtime's team lives: the calling thread is one of them.
  std::vector<pthread_t> started;
  int error = 0;
  while (started.size() + 1 < threads) {
    pthread_t thread;
    error = pthread_create(&thread, &attributes, DoNothing, nullptr);
    if (error != 0) break;
    started.push_back(thread);
  }
  for (const pthread_t thread : started) pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  if (error != 0)
    throw std::runtime_error("Cannot start " + std::to_string(threads) +
                             " threads: " + std::strerror(error) + "; use -t with fewer threads");
  started_before = threads;
}

unsigned ThreadsFor(uint64_t items, uint64_t grain) {
  // Nested regions run on their caller's thread alone.
  if (omp_in_parallel()) return 1;
  return static_cast<unsigned>(
      std::min<uint64_t>(ThreadCount(), std::max<uint64_t>(1, items / grain)));
}
