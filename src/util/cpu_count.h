#pragma once
// How many CPUs this process may use: the CPUs of its affinity mask, fewer
// when a cgroup CPU quota allows less (a container limited to 2.5 CPUs gets
// 3 threads). The default thread count of every parallel phase.
#include <string>

unsigned AvailableCpus();

// The CPUs a quota of `quota` microseconds per `period` allows, rounded up;
// 0 for no limit. Both are texts as the cgroup files hold them ("max" or a
// number; a v1 quota of -1 means no limit).
unsigned CpusOfQuota(const std::string& quota, const std::string& period);
