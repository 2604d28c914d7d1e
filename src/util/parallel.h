#pragma once
// The thread count of every parallel phase, and the splitting of work into
// chunks. Parallel loops run on OpenMP; their results never depend on the
// thread count, only their speed does.
#include <cstdint>

// Set once per run from --threads (or SGRAPH_THREADS, or the CPUs available),
// within 1 and 1024.
void SetThreadCount(uint64_t threads);
unsigned ThreadCount();

// The threads of a step over `items` items when a thread needs `grain` of them
// to pay for itself (util/grains.h): 1 to ThreadCount(), and 1 inside a parallel region.
unsigned ThreadsFor(uint64_t items, uint64_t grain);
