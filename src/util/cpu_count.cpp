/*
 * Takes the CPU count of the affinity mask and lowers it to the cgroup quota when that is smaller.
 * The quota file is found through the process's own cgroup path, v2 first, then v1, and both forms
 * go through one conversion. Files that cannot be read end as 0, no limit, so the mask alone
 * decides.
 */
#include "util/cpu_count.h"

#include <sched.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// The cgroup of this process for `controller` ("" for the unified v2
// hierarchy), from /proc/self/cgroup lines such as "0::/a/b" or
// "4:cpu,cpuacct:/a/b".
std::string CgroupPath(const std::string& controller) {
  std::ifstream file("/proc/self/cgroup");
  for (std::string line; std::getline(file, line);) {
    // In "4:cpu,cpuacct:/a/b" the colons are at 1 and 13; the path may hold further colons, as
    // only the first two split the line.
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    std::stringstream controllers(line.substr(first + 1, second - first - 1));
    const std::string path = line.substr(second + 1);
    if (controller.empty()) {
      if (controllers.str().empty()) return path;
      continue;
    }
    for (std::string name; std::getline(controllers, name, ',');)
      if (name == controller) return path;
  }
  return "";
}

unsigned QuotaCpus() {
  // cgroup v2: "max 100000" or "250000 100000" in cpu.max.
  const std::string unified = CgroupPath("");
  std::istringstream v2(FirstLine("/sys/fs/cgroup" + unified + "/cpu.max"));
  std::string quota, period;
  // "max 100000" also returns here, as 0, without trying v1; a missing file gives no words and
  // falls through.
  if (v2 >> quota >> period) return CpusOfQuota(quota, period);
  // cgroup v1: the cpu controller's quota and period files.
  const std::string v1 = "/sys/fs/cgroup/cpu" + CgroupPath("cpu");
  return CpusOfQuota(FirstLine(v1 + "/cpu.cfs_quota_us"), FirstLine(v1 + "/cpu.cfs_period_us"));
}

}  // namespace

unsigned CpusOfQuota(const std::string& quota, const std::string& period) {
  char* end = nullptr;
  const long long q = std::strtoll(quota.c_str(), &end, 10);
  // "max" leaves end at its first letter; "-1" parses whole but fails the sign check.
  if (quota.empty() || *end != '\0' || q <= 0) return 0;
  const long long p = std::strtoll(period.c_str(), &end, 10);
  if (period.empty() || *end != '\0' || p <= 0) return 0;
  // 250000 per 100000 gives 349999 / 100000 = 3; a small quota still gives 1, so 0 keeps its
  // meaning.
  return static_cast<unsigned>((q + p - 1) / p);
}

unsigned AvailableCpus() {
  cpu_set_t set;
  unsigned cpus = 1;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    cpus = static_cast<unsigned>(CPU_COUNT(&set));
  const unsigned quota = QuotaCpus();
  if (quota > 0 && quota < cpus) cpus = quota;
  return cpus;
}
