#pragma once
// Running sums in place, on the threads for long arrays.
#include <omp.h>

#include <cstdint>
#include <vector>

#include "util/grains.h"
#include "util/parallel.h"

// values[k] becomes the sum of values[0, k); returns the sum of all n. Integer
// sums are exact, so the result is the same at every thread count.
template <typename T>
T ExclusiveScan(T* values, uint64_t n) {
  const unsigned threads = ThreadsFor(n, grain::kScanItems);
  if (threads == 1) {
    T sum = 0;
    for (uint64_t k = 0; k < n; ++k) {
      const T value = values[k];
      values[k] = sum;
      sum += value;
    }
    return sum;
  }
  // Each thread sums its slice, then scans it from the sum of the slices before.
  std::vector<T> slice_sums(threads + 1, 0);
  unsigned ran = 1;  // the team, which may be smaller than asked for
#pragma omp parallel num_threads(threads)
  {
    const unsigned team = static_cast<unsigned>(omp_get_num_threads());
    const unsigned t = static_cast<unsigned>(omp_get_thread_num());
    if (t == 0) ran = team;
    const uint64_t first = n * t / team, last = n * (t + 1) / team;
    T sum = 0;
    for (uint64_t k = first; k < last; ++k) sum += values[k];
    slice_sums[t + 1] = sum;
#pragma omp barrier
#pragma omp single
    for (unsigned u = 0; u < team; ++u) slice_sums[u + 1] += slice_sums[u];
    sum = slice_sums[t];
    for (uint64_t k = first; k < last; ++k) {
      const T value = values[k];
      values[k] = sum;
      sum += value;
    }
  }
  return slice_sums[ran];
}
