#pragma once
// The thread count of every parallel phase, and the splitting of work into
// chunks. Parallel loops run on OpenMP; their results never depend on the
// thread count, only their speed does.
#include <cstddef>
#include <cstdint>

// More threads than this only cost memory for their stacks.
constexpr uint64_t kMostThreads = 1024;

// Set once per run from --threads (or SGRAPH_THREADS, or the CPUs available),
// within 1 and kMostThreads.
void SetThreadCount(uint64_t threads);
unsigned ThreadCount();

// The stack size of the runtime's threads: OMP_STACKSIZE, else GOMP_STACKSIZE;
// 0, the system's default, when neither gives one. Threads of our own that
// stand in for one of the runtime's get it too.
size_t RuntimeStackBytes();

// Refuses a thread count whose threads the system cannot start (their stacks
// do not fit in the address space, or the process limit is reached): the
// OpenMP runtime would abort at the first parallel phase. Starts and joins
// ThreadCount() - 1 threads at once, with the stack size GCC's runtime gives
// its own (OMP_STACKSIZE, or the system's default), or throws "Cannot start
// 16 threads: Resource temporarily unavailable; use -t with fewer threads".
// A count no larger than one that started before is not started again.
void CheckThreadsStart();

// The threads of a step over `items` items when a thread needs `grain` of them
// to pay for itself (util/grains.h): 1 to ThreadCount(), and 1 inside a parallel region.
unsigned ThreadsFor(uint64_t items, uint64_t grain);
