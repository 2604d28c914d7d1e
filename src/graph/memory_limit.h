#pragma once
// Node ids are used as they stand, so one large id in a small file makes a
// graph with that many nodes. Its per-node arrays are refused with a message
// when they cannot fit in memory, instead of the system killing the run or an
// allocation failing. The memory is MemoryForPeak() (util/memory_available.h):
// the smallest of physical memory, the process's address-space and data
// limits, its cgroup's limit, and what the machine and the cgroup can still
// give beside what the process holds.
#include <cstdint>
#include <string>

#include "util/memory_available.h"

void CheckNodeArraysFit(uint64_t nodes, uint64_t bytes_per_node);

// The arrays of a phase may each fit and still not fit together, beside what
// the run already holds. `bytes` is what the process holds at the phase's
// peak: the arrays it allocates and those kept beside them, counted at their
// sizes, so that a run that fits is never refused. Refused before the phase
// allocates, with "Out of memory: <doing> of <nodes> nodes needs <bytes>
// bytes, more than the <memory> bytes available" (the same memory as above).
void CheckPeakFits(const std::string& doing, uint64_t nodes, uint64_t bytes);
