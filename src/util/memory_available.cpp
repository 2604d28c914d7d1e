#include "util/memory_available.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr uint64_t kNoLimit = UINT64_MAX;

uint64_t limit_for_testing = 0;  // 0: none set
uint64_t memory_cap = 0;         // --memory; 0: none given

// Left free within the address-space and data limits when an array grows to
// fill them: the allocator's own small needs, and a refusal's message.
constexpr uint64_t kAllocatorMargin = uint64_t{1} << 20;

uint64_t Sum(uint64_t a, uint64_t b) { return a > kNoLimit - b ? kNoLimit : a + b; }
uint64_t Less(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

// The numbers after `keys` in a file of "key value" lines (memory.stat) or
// "Key: value kB" lines (/proc/meminfo, /proc/self/status), in bytes, read
// in one pass; kNoLimit for a key that no line has.
template <size_t N>
std::array<uint64_t, N> ValuesOf(const std::string& path, const std::array<const char*, N>& keys) {
  std::array<uint64_t, N> values;
  values.fill(kNoLimit);
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t name_end = line.find_first_of(": ");
    if (name_end == std::string::npos) continue;
    for (size_t k = 0; k < N; ++k) {
      if (line.compare(0, name_end, keys[k]) != 0) continue;
      char* end = nullptr;
      const char* number = line.c_str() + name_end + (line[name_end] == ':');
      const uint64_t value = std::strtoull(number, &end, 10);
      if (end == number) break;
      values[k] = std::strstr(end, "kB") != nullptr ? value << 10 : value;
    }
  }
  return values;
}

uint64_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0 ? uint64_t(pages) * uint64_t(page_size) : kNoLimit;
}

// The number a one-value file holds (a cgroup limit or usage); kNoLimit when
// it holds none ("max") or is missing.
uint64_t NumberIn(const std::string& path) {
  std::ifstream in(path);
  uint64_t value = 0;
  return in >> value ? value : kNoLimit;
}

// The names of one hierarchy's files.
struct CgroupFiles {
  const char* limit;
  const char* usage;
  const char* active_file;  // in memory.stat
  const char* inactive_file;
};
constexpr CgroupFiles kUnified{"memory.max", "memory.current", "active_file", "inactive_file"};
constexpr CgroupFiles kFirstVersion{"memory.limit_in_bytes", "memory.usage_in_bytes",
                                    "total_active_file", "total_inactive_file"};

// The limits of the cgroup folder `path` under `root` and of each folder above
// it, up to the root.
CgroupMemory UpTheTree(const std::string& root, std::string path, const CgroupFiles& files) {
  CgroupMemory memory;
  for (;;) {
    const std::string folder = root + path + "/";
    const uint64_t limit = NumberIn(folder + files.limit);
    if (limit != kNoLimit) {
      memory.limit = std::min(memory.limit, limit);
      // A limit past physical memory binds no sooner than memory itself.
      const uint64_t usage = limit < PhysicalMemory() ? NumberIn(folder + files.usage) : kNoLimit;
      if (usage != kNoLimit) {
        uint64_t cache = 0;
        for (const uint64_t bytes :
             ValuesOf<2>(folder + "memory.stat", {files.active_file, files.inactive_file}))
          if (bytes != kNoLimit) cache += bytes;
        memory.room = std::min(memory.room, Less(limit, Less(usage, cache)));
      }
    }
    const size_t slash = path.rfind('/');
    if (path.empty() || path == "/" || slash == std::string::npos) break;
    path.erase(slash);
  }
  return memory;
}

// The soft limit of a resource; RLIM_INFINITY is none.
uint64_t ResourceLimit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return limit.rlim_cur;
}

// What the process holds: resident anonymous memory (RssAnon), address
// space (VmSize) and data segments (VmData), as RLIMIT_AS and RLIMIT_DATA
// count them; 0 for a figure the system does not tell.
struct OwnMemory {
  uint64_t resident = 0, address_space = 0, data = 0;
};
OwnMemory ReadOwnMemory() {
  const auto values = ValuesOf<3>("/proc/self/status", {"RssAnon", "VmSize", "VmData"});
  const auto known = [](uint64_t bytes) { return bytes == kNoLimit ? 0 : bytes; };
  return OwnMemory{known(values[0]), known(values[1]), known(values[2])};
}

}  // namespace

CgroupMemory ReadCgroupMemory(const std::string& self_cgroup, const std::string& mount) {
  std::ifstream in(self_cgroup);
  std::string line;
  CgroupMemory memory;
  while (std::getline(in, line)) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    const std::string path = line.substr(second + 1);
    CgroupMemory found;
    if (controllers == ",,")
      found = UpTheTree(mount, path, kUnified);
    else if (controllers.find(",memory,") != std::string::npos)
      found = UpTheTree(mount + "/memory", path, kFirstVersion);
    memory.limit = std::min(memory.limit, found.limit);
    memory.room = std::min(memory.room, found.room);
  }
  return memory;
}

uint64_t MemoryAvailableIn(const std::string& meminfo) {
  const auto [available, swap] = ValuesOf<2>(meminfo, {"MemAvailable", "SwapFree"});
  if (available == kNoLimit) return kNoLimit;
  return Sum(available, swap == kNoLimit ? 0 : swap);
}

namespace {

// The memory the process may hold: for a phase's peak, beside all it holds;
// for a growing array (`growing`), beside that array alone, of which it holds
// `reserved` bytes of address space, `filled` of them touched.
uint64_t MemoryFor(bool growing, uint64_t reserved, uint64_t filled) {
  if (limit_for_testing != 0) return limit_for_testing;
  const CgroupMemory cgroup = ReadCgroupMemory("/proc/self/cgroup", "/sys/fs/cgroup");
  const uint64_t as_limit = ResourceLimit(RLIMIT_AS), data_limit = ResourceLimit(RLIMIT_DATA);
  uint64_t memory = std::min({PhysicalMemory(), as_limit, data_limit, cgroup.limit});
  const uint64_t room = std::min(MemoryAvailableIn("/proc/meminfo"), cgroup.room);
  const OwnMemory own = ReadOwnMemory();
  const uint64_t resident = growing ? std::min(filled, own.resident) : own.resident;
  if (room != kNoLimit) memory = std::min(memory, Sum(resident, room));
  // The limits count reserved address space, touched or not.
  const uint64_t held = growing ? reserved : own.resident;
  if (data_limit != kNoLimit)
    memory = std::min(memory, Sum(held, Less(data_limit, own.data + kAllocatorMargin)));
  if (growing && as_limit != kNoLimit)
    memory = std::min(memory, Sum(held, Less(as_limit, own.address_space + kAllocatorMargin)));
  return memory_cap != 0 ? std::min(memory, memory_cap) : memory;
}

}  // namespace

uint64_t MemoryForPeak() { return MemoryFor(false, 0, 0); }

uint64_t MemoryForGrowth(uint64_t reserved, uint64_t filled) {
  return MemoryFor(true, reserved, filled);
}

uint64_t MemoryToSpare() {
  const uint64_t memory = MemoryForPeak();
  return limit_for_testing != 0 ? memory : Less(memory, ReadOwnMemory().resident);
}

void SetMemoryLimitForTesting(uint64_t bytes) { limit_for_testing = bytes; }

void SetMemoryCap(uint64_t bytes) { memory_cap = bytes; }

std::string OutOfMemoryMessage(const std::string& needing, uint64_t bytes, uint64_t memory) {
  return "Out of memory: " + needing + " needs " + std::to_string(bytes) +
         " bytes, more than the " + std::to_string(memory) + " bytes available";
}
