#include "util/memory_available.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr uint64_t kNoLimit = UINT64_MAX;

uint64_t limit_for_testing = 0;  // 0: none set

// Left free within the address-space and data limits when an array grows to
// fill them: the allocator's own small needs, and a refusal's message.
constexpr uint64_t kAllocatorMargin = uint64_t{1} << 20;

uint64_t Sum(uint64_t a, uint64_t b) { return a > kNoLimit - b ? kNoLimit : a + b; }
uint64_t Less(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

// The number after `key` in a file of "key value" lines (memory.stat) or
// "Key: value kB" lines (/proc/meminfo, /proc/self/status), in bytes;
// kNoLimit when no line has it.
uint64_t ValueOf(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, unit;
    uint64_t value = 0;
    if (!(words >> name >> value)) continue;
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (name != key) continue;
    return words >> unit && unit == "kB" ? value << 10 : value;
  }
  return kNoLimit;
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
      const uint64_t usage = NumberIn(folder + files.usage);
      if (usage != kNoLimit) {
        const std::string stat = folder + "memory.stat";
        uint64_t cache = 0;
        for (const char* key : {files.active_file, files.inactive_file}) {
          const uint64_t bytes = ValueOf(stat, key);
          if (bytes != kNoLimit) cache += bytes;
        }
        memory.room = std::min(memory.room, Less(limit, Less(usage, cache)));
      }
    }
    const size_t slash = path.rfind('/');
    if (path.empty() || path == "/" || slash == std::string::npos) break;
    path.erase(slash);
  }
  return memory;
}

uint64_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0 ? uint64_t(pages) * uint64_t(page_size) : kNoLimit;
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
  OwnMemory own;
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    uint64_t kib = 0;
    if (!(words >> name >> kib)) continue;
    if (name == "RssAnon:") own.resident = kib << 10;
    if (name == "VmSize:") own.address_space = kib << 10;
    if (name == "VmData:") own.data = kib << 10;
  }
  return own;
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
  const uint64_t available = ValueOf(meminfo, "MemAvailable");
  if (available == kNoLimit) return kNoLimit;
  const uint64_t swap = ValueOf(meminfo, "SwapFree");
  return Sum(available, swap == kNoLimit ? 0 : swap);
}

namespace {

// The memory the process may hold. `growing`: for an array of `reserved`
// bytes that grows in place; else for a phase's peak.
uint64_t MemoryFor(bool growing, uint64_t reserved) {
  if (limit_for_testing != 0) return limit_for_testing;
  const CgroupMemory cgroup = ReadCgroupMemory("/proc/self/cgroup", "/sys/fs/cgroup");
  const uint64_t as_limit = ResourceLimit(RLIMIT_AS), data_limit = ResourceLimit(RLIMIT_DATA);
  uint64_t memory = std::min({PhysicalMemory(), as_limit, data_limit, cgroup.limit});
  const uint64_t room = std::min(MemoryAvailableIn("/proc/meminfo"), cgroup.room);
  const OwnMemory own = ReadOwnMemory();
  if (room != kNoLimit) memory = std::min(memory, Sum(own.resident, room));
  // A growing array's reservation counts against the limits, touched or not.
  const uint64_t held = growing ? reserved : own.resident;
  if (data_limit != kNoLimit)
    memory = std::min(memory, Sum(held, Less(data_limit, own.data + kAllocatorMargin)));
  if (growing && as_limit != kNoLimit)
    memory = std::min(memory, Sum(held, Less(as_limit, own.address_space + kAllocatorMargin)));
  return memory;
}

}  // namespace

uint64_t MemoryForPeak() { return MemoryFor(false, 0); }

uint64_t MemoryForGrowth(uint64_t reserved) { return MemoryFor(true, reserved); }

uint64_t MemoryToSpare() {
  const uint64_t memory = MemoryForPeak();
  return limit_for_testing != 0 ? memory : Less(memory, ReadOwnMemory().resident);
}

void SetMemoryLimitForTesting(uint64_t bytes) { limit_for_testing = bytes; }

std::string OutOfMemoryMessage(const std::string& needing, uint64_t bytes, uint64_t memory) {
  return "Out of memory: " + needing + " needs " + std::to_string(bytes) +
         " bytes, more than the " + std::to_string(memory) + " bytes available";
}
