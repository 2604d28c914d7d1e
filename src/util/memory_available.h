#pragma once
// The memory a run may still take, read afresh at every check: a few small
// files under /proc and the cgroup mount, tens of microseconds, and checks
// come once a phase or once a doubling of the pair list.
//
// Two kinds of figure bound it:
// - caps on all that the process holds: physical memory, the address-space
//   and data limits (RLIMIT_AS, RLIMIT_DATA) and the cgroup's limit
//   (memory.max up the tree, or memory.limit_in_bytes of the first version);
// - room, what can still be given now beyond what is in use: the machine's
//   MemAvailable plus SwapFree; for each cgroup folder with a limit, that
//   limit less the folder's usage (memory.current, or memory.usage_in_bytes)
//   other than its file cache, which is reclaimed before the limit is met;
//   the data limit less the process's VmData (thread stacks and the
//   allocator's heaps count there too) and a margin for the allocator's own
//   small needs. The address-space limit also counts reservations that hold
//   no memory (the allocator's arenas, the mapped input); its room, VmSize
//   aside, bounds only an array that grows in place, whose growth is all new
//   address space.
// A check counts what the process holds at a phase's peak, the arrays it
// keeps beside those it makes, at their sizes. That is held against each cap
// as it stands, and against each room beside the process's own resident
// anonymous memory (RssAnon): those pages are in use, so in no room, and
// they are most of what the count says is held already. Whatever of the
// count is not yet resident is thus set against the room, and whatever is
// resident beyond the count only widens the budget: a check refuses what
// cannot fit now, never what fits. An array that grows by realloc is held
// beside itself alone: its touched bytes against the live rooms, its whole
// reservation against the limits.
#include <cstdint>
#include <string>

// The memory limit of the cgroup that self_cgroup names (lines
// "id:controllers:path", as /proc/self/cgroup) under the cgroup mount,
// walking from its folder up to the root (a parent's limit binds its
// children): memory.max with memory.current and memory.stat for the unified
// hierarchy, memory.limit_in_bytes with memory.usage_in_bytes and
// memory.stat under mount/memory for the first version. A limit file that is
// missing or holds no number ("max") sets no limit.
struct CgroupMemory {
  uint64_t limit = UINT64_MAX;  // the smallest limit
  uint64_t room = UINT64_MAX;   // the smallest limit less its usage other than file cache
};
CgroupMemory ReadCgroupMemory(const std::string& self_cgroup, const std::string& mount);

// MemAvailable plus SwapFree of a meminfo file, in bytes; UINT64_MAX when it
// states no MemAvailable.
uint64_t MemoryAvailableIn(const std::string& meminfo);

// The most the process may hold at a phase's peak: the smallest cap, and
// its resident anonymous memory plus the smallest room.
uint64_t MemoryForPeak();

// The most that an array grown in place by realloc may reach, of which it
// holds `reserved` bytes, `filled` of them touched: as MemoryForPeak(), but
// beside the array alone, not all that the process holds (the rest of which
// it keeps): the live rooms beside its touched bytes, the limits' rooms
// beside its reservation, and the room within the address-space limit too.
uint64_t MemoryForGrowth(uint64_t reserved, uint64_t filled);

// What the process may still allocate beyond what it holds: MemoryForPeak()
// less its resident anonymous memory (under the cap below, the cap).
uint64_t MemoryToSpare();

// From now on, the checks measure against `bytes` in place of the memory
// here; 0 returns to the memory here. For the fuzz targets, whose inputs must
// be refused or read the same on every machine, and quickly.
void SetMemoryLimitForTesting(uint64_t bytes);

// --memory: every figure above is at most `bytes` (0: no cap), so that the
// run holds no more than the user allows.
void SetMemoryCap(uint64_t bytes);

// "Out of memory: <needing> needs <bytes> bytes, more than the <memory>
// bytes available".
std::string OutOfMemoryMessage(const std::string& needing, uint64_t bytes, uint64_t memory);

// The second line of a refusal of memory that the input's size asks for.
constexpr const char* kMoreMemoryAdvice =
    "Give the run more memory (a higher ulimit or cgroup limit), or give it a smaller graph";
