#pragma once
// Node ids are used as they stand, so one large id in a small file makes a
// graph with that many nodes. Its per-node arrays are refused with a message
// when they cannot fit in memory, instead of the system killing the run or an
// allocation failing. The memory is the smallest of physical memory, the
// process's address-space and data limits (RLIMIT_AS, RLIMIT_DATA) and its
// cgroup's limit (memory.max, or memory.limit_in_bytes of the first version).
#include <cstdint>
#include <string>

void CheckNodeArraysFit(uint64_t nodes, uint64_t bytes_per_node);

// The arrays of a phase may each fit and still not fit together, beside what
// the run already holds. `bytes` is what the process holds at the phase's
// peak: the arrays it allocates and those kept beside them, counted at their
// sizes, so that a run that fits is never refused. Refused before the phase
// allocates, with "Out of memory: <doing> of <nodes> nodes needs <bytes>
// bytes, more than the <memory> bytes available" (the same memory as above).
void CheckPeakFits(const std::string& doing, uint64_t nodes, uint64_t bytes);

// From now on, CheckNodeArraysFit and CheckPeakFits measure against `bytes` in place of the
// memory here; 0 returns to the memory here. For the fuzz targets, whose
// inputs must be refused or read the same on every machine, and quickly.
void SetMemoryLimitForTesting(uint64_t bytes);

// The memory limit of the cgroup that self_cgroup names (lines
// "id:controllers:path", as /proc/self/cgroup) under the cgroup mount: the
// smallest memory.max of its folder and those above it for the unified
// hierarchy, memory.limit_in_bytes under mount/memory for the memory
// controller of the first version; UINT64_MAX when neither sets one.
uint64_t CgroupMemoryLimit(const std::string& self_cgroup, const std::string& mount);
