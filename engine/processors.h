#pragma once

// How many processors this process can keep busy at once: those it may run
// on (taskset, a container's cpuset) and no more than its CPU quota allows
// (a cgroup's cpu.max, or its v1 CFS quota). More threads than that would take turns and wait for
// each other.

#include <string_view>

namespace polyfit {

// At least 1.
int UsableProcessors();

// The processors a cgroup v2 quota ("200000 100000": 2) lets the process use
// at once, rounded up; 0 for no quota ("max 100000") or a line that is not a
// quota.
int ProcessorsInQuota(std::string_view cpuMax);

}  // namespace polyfit
