#include "engine/processors.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace polyfit {

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ReadWhole(std::string_view text, std::int64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// The process's place in a cgroup hierarchy, from /proc/self/cgroup: the
// one v2 tree ("0::/user.slice"), or the v1 hierarchy whose controllers
// include "cpu" ("4:cpu,cpuacct:/docker/…"); empty when there is none.
std::string CgroupPath(const std::string& membership, bool v2, std::string& controllers) {
    std::size_t start = 0;
    while (start < membership.size()) {
        std::size_t end = membership.find('\n', start);
        if (end == std::string::npos) end = membership.size();
        const std::string line = membership.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (v2 && line.compare(0, first, "0") == 0 && controllers.empty()) return path;
        if (v2 || controllers.empty()) continue;
        for (std::size_t from = 0; from <= controllers.size();) {
            std::size_t comma = controllers.find(',', from);
            if (comma == std::string::npos) comma = controllers.size();
            if (controllers.compare(from, comma - from, "cpu") == 0) return path;
            from = comma + 1;
        }
    }
    return {};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The smallest quota of the cgroup at `path` under `root` and of every
// cgroup above it: each limits all that lie below it. A v2 quota reads
// "200000 100000" from cpu.max, a v1 one the same two numbers from
// cpu.cfs_quota_us and cpu.cfs_period_us (−1: none). 0 when none is set.
int QuotaAbove(const std::string& root, std::string path, bool v2) {
    int quota = 0;
    for (;;) {
        const std::string folder = root + (path == "/" ? "" : path);
        const std::string cpuMax = v2 ? FileText(folder + "/cpu.max")
                                      : FirstLine(FileText(folder + "/cpu.cfs_quota_us")) + " " +
                                            FirstLine(FileText(folder + "/cpu.cfs_period_us"));
        const int here = ProcessorsInQuota(cpuMax);
        if (here > 0) quota = quota == 0 ? here : std::min(quota, here);
        if (path.empty() || path == "/") return quota;
        path.erase(path.rfind('/'));
    }
}

// The v2 quota where the cpu controller is on the v2 tree, else the v1 one
// (a machine may mount both, the cpu controller on one of them).
int CgroupQuota() {
    const std::string membership = FileText("/proc/self/cgroup");
    std::string controllers;
    if (const std::string path = CgroupPath(membership, true, controllers); !path.empty()) {
        if (const int quota = QuotaAbove("/sys/fs/cgroup", path, true); quota > 0) return quota;
    }
    const std::string path = CgroupPath(membership, false, controllers);
    return path.empty() ? 0 : QuotaAbove("/sys/fs/cgroup/" + controllers, path, false);
}

}  // namespace

int ProcessorsInQuota(std::string_view cpuMax) {
    while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' '))
        cpuMax.remove_suffix(1);
    const std::size_t blank = cpuMax.find(' ');
    if (blank == std::string_view::npos) return 0;
    std::int64_t quota = 0, period = 0;
    if (!ReadWhole(cpuMax.substr(0, blank), quota) || !ReadWhole(cpuMax.substr(blank + 1), period))
        return 0;  // "max …" included
    if (quota <= 0 || period <= 0) return 0;
    const std::int64_t processors = (quota + period - 1) / period;
    return static_cast<int>(std::min<std::int64_t>(processors, 1 << 16));
}

int UsableProcessors() {
    int processors = static_cast<int>(std::thread::hardware_concurrency());
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
#endif
    if (const int quota = CgroupQuota(); quota > 0) processors = std::min(processors, quota);
    return std::max(processors, 1);
}

}  // namespace polyfit
