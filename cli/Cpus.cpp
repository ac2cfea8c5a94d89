// SPDX-License-Identifier: MIT
// The CPUs this process may use.
#include "Cpus.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <thread>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace qelvo::cli {

namespace {

// Read with the system's calls, not a stream: a stream would link the C++
// locales into the exporter, whose every start relocates them.
std::string ReadAll(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// The next word of `text` after blanks, or nothing.
std::string_view NextWord(std::string_view& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size() && !blank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// The whole word as a number, or 0.
long long NumberOf(std::string_view word)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() ? value : 0;
}

// "QUOTA PERIOD" in whole CPUs rounded up, or 0 for "max" or no file.
int QuotaCpus(std::string_view cpuMax)
{
    const std::string_view quota = NextWord(cpuMax);
    const long long period = NumberOf(NextWord(cpuMax));
    const long long microseconds = NumberOf(quota);
    if (period <= 0 || microseconds <= 0)
        return 0;
    const long long cpus = (microseconds + period - 1) / period;
    return static_cast<int>(std::min<long long>(cpus, 1 << 20));
}

// The cgroup v2 path ("0::/a/b") in /proc/self/cgroup, or nothing.
std::string UnifiedPath(std::string_view selfCgroup)
{
    while (!selfCgroup.empty()) {
        const std::size_t end = std::min(selfCgroup.find('\n'), selfCgroup.size());
        if (const std::string_view line = selfCgroup.substr(0, end); line.starts_with("0::"))
            return std::string(line.substr(3));
        selfCgroup.remove_prefix(std::min(end + 1, selfCgroup.size()));
    }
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
