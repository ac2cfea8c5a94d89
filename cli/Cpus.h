// SPDX-License-Identifier: MIT
// How many CPUs this process may use: those of its affinity mask, fewer
// when its control group's quota allows less.
#pragma once

#include <string>

namespace qelvo::cli {

// The CPUs a batch's threads may run on: the affinity mask's count, capped
// by the cgroup v2 quota (cpu.max, rounded up) of the process's group and
// every group above it. At least 1.
int UsableCpus();

// The quota of the group that `selfCgroup` (the text of /proc/self/cgroup)
// names, below `root` (the cgroup v2 mount), in whole CPUs rounded up; 0
// when no group sets one.
int CgroupCpuLimit(const std::string& root, const std::string& selfCgroup);

}  // namespace qelvo::cli
