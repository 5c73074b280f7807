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

// The smallest quota of the process's cgroup and of every cgroup above it:
// each limits all that lie below it. 0 when none is set or none is found.
int CgroupQuota() {
    // "0::/user.slice/session.scope": the process's place in the one v2 tree.
    const std::string membership = FileText("/proc/self/cgroup");
    const std::size_t start = membership.rfind("0::");
    if (start == std::string::npos || (start != 0 && membership[start - 1] != '\n')) return 0;
    std::string path = membership.substr(start + 3, membership.find('\n', start) - start - 3);
    int quota = 0;
    for (;;) {
        const int here = ProcessorsInQuota(FileText("/sys/fs/cgroup" + path + "/cpu.max"));
        if (here > 0) quota = quota == 0 ? here : std::min(quota, here);
        if (path.empty() || path == "/") return quota;
        path.erase(path.rfind('/'));
    }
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
