#pragma once
// The thread count of every parallel phase, and the splitting of work into
// chunks. Parallel loops run on OpenMP; their results never depend on the
// thread count, only their speed does.
#include <cstdint>

// Set once per run from --threads (or SGRAPH_THREADS, or the CPUs available),
// within 1 and 1024.
void SetThreadCount(uint64_t threads);
unsigned ThreadCount();
