#pragma once
// The thread count of the parallel loops for the length of one scope; the
// count before it is restored at its end.
#include "util/parallel.h"

class ScopedThreads {
 public:
  explicit ScopedThreads(unsigned threads) : previous_(ThreadCount()) { SetThreadCount(threads); }
  ~ScopedThreads() { SetThreadCount(previous_); }
  ScopedThreads(const ScopedThreads&) = delete;
  ScopedThreads& operator=(const ScopedThreads&) = delete;

 private:
  unsigned previous_;
};
