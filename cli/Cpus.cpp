// SPDX-License-Identifier: MIT
// The CPUs this process may use.
#include "Cpus.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <sched.h>

namespace qelvo::cli {

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "QUOTA PERIOD" in whole CPUs rounded up, or 0 for "max" or no file.
int QuotaCpus(const std::string& cpuMax)
{
    std::istringstream in(cpuMax);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max" || period <= 0)
        return 0;
    long long microseconds = 0;
    try {
        microseconds = std::stoll(quota);
    } catch (const std::exception&) {
        return 0;
    }
    if (microseconds <= 0)
        return 0;
    const long long cpus = (microseconds + period - 1) / period;
    return static_cast<int>(std::min<long long>(cpus, 1 << 20));
}

// The cgroup v2 path ("0::/a/b") in /proc/self/cgroup, or nothing.
std::string UnifiedPath(const std::string& selfCgroup)
{
    std::istringstream in(selfCgroup);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("0::"))
            return line.substr(3);
    return {};
}

}  // namespace

int CgroupCpuLimit(const std::string& root, const std::string& selfCgroup)
{
    std::string group = UnifiedPath(selfCgroup);
    if (group.empty() || group.front() != '/' || group.find("/..") != std::string::npos)
        return 0;
    // A group's quota holds for the groups below it too.
    int limit = 0;
    for (;;) {
        if (const int cpus = QuotaCpus(ReadAll(root + group + (group == "/" ? "" : "/") + "cpu.max")))
            limit = limit == 0 ? cpus : std::min(limit, cpus);
        if (group == "/")
            return limit;
        const auto slash = group.find_last_of('/');
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
}

int UsableCpus()
{
    int cpus = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        cpus = CPU_COUNT(&set);
    if (cpus <= 0)
        cpus = static_cast<int>(std::thread::hardware_concurrency());
    if (const int quota = CgroupCpuLimit("/sys/fs/cgroup", ReadAll("/proc/self/cgroup")))
        cpus = std::min(cpus, quota);
    return std::max(cpus, 1);
}

}  // namespace qelvo::cli
