#include "graph/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

constexpr uint64_t kNoLimit = UINT64_MAX;

uint64_t limit_for_testing = 0;  // 0: none set

// The smallest value of `file` in the cgroup folder `path` under `root` and in
// each folder above it, up to the root: a parent's limit binds its children.
// A file that is missing or holds no number ("max") sets no limit.
uint64_t SmallestUpTheTree(const std::string& root, std::string path, const char* file) {
  uint64_t smallest = kNoLimit;
  for (;;) {
    std::ifstream in(root + path + "/" + file);
    uint64_t value = 0;
    if (in >> value) smallest = std::min(smallest, value);
    const size_t slash = path.rfind('/');
    if (path.empty() || path == "/" || slash == std::string::npos) break;
    path.erase(slash);
  }
  return smallest;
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

// What the process may allocate at most: physical memory, the address-space
// and data-segment limits, and the cgroup's limit, whichever is smallest.
uint64_t MemoryBytes() {
  if (limit_for_testing != 0) return limit_for_testing;
  return std::min({PhysicalMemory(), ResourceLimit(RLIMIT_AS), ResourceLimit(RLIMIT_DATA),
                   CgroupMemoryLimit("/proc/self/cgroup", "/sys/fs/cgroup")});
}

}  // namespace

uint64_t CgroupMemoryLimit(const std::string& self_cgroup, const std::string& mount) {
  std::ifstream in(self_cgroup);
  std::string line;
  uint64_t limit = kNoLimit;
  while (std::getline(in, line)) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    const std::string path = line.substr(second + 1);
    if (controllers == ",,")
      limit = std::min(limit, SmallestUpTheTree(mount, path, "memory.max"));
    else if (controllers.find(",memory,") != std::string::npos)
      limit = std::min(limit, SmallestUpTheTree(mount + "/memory", path, "memory.limit_in_bytes"));
  }
  return limit;
}

void SetMemoryLimitForTesting(uint64_t bytes) { limit_for_testing = bytes; }

void CheckNodeArraysFit(uint64_t nodes, uint64_t bytes_per_node) {
  const uint64_t memory = MemoryBytes();
  if (nodes <= memory / bytes_per_node) return;
  const std::string bytes = nodes > UINT64_MAX / bytes_per_node
                                ? "over " + std::to_string(UINT64_MAX)
                                : std::to_string(nodes * bytes_per_node);
  throw std::runtime_error("A graph of " + std::to_string(nodes) + " nodes needs " + bytes +
                           " bytes for its node arrays, more than the " + std::to_string(memory) +
                           " bytes of memory here");
}

void CheckPeakFits(const std::string& doing, uint64_t nodes, uint64_t bytes) {
  const uint64_t memory = MemoryBytes();
  if (bytes <= memory) return;
  throw std::runtime_error("Out of memory: " + doing + " of " + std::to_string(nodes) +
                           " nodes needs " + std::to_string(bytes) + " bytes, more than the " +
                           std::to_string(memory) + " bytes available");
}
