#pragma once
// What the benchmarks that start a program read of it: its CPU time and memory from
// /proc, and whether a window of its is mapped in its X session.

#include "XSession.h"

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kestrune_bench {

// utime + stime in clock ticks; -1 when the process is gone.
inline long long CpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// A memory line of /proc/<pid>/status in MiB: "VmRSS" (resident now), "VmHWM" (its peak).
inline double MemoryMiB(pid_t pid, const std::string& key = "VmRSS")
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::atof(line.c_str() + key.size() + 1) / 1024.0;
    return 0;
}

// A visible window whose name matches the pattern (xdotool's regular expression).
inline bool Mapped(kestrune_test::XSession& session, const std::string& name)
{
    return session.Run({"xdotool", "search", "--onlyvisible", "--name", name}).find_first_of("0123456789") !=
           std::string::npos;
}

}  // namespace kestrune_bench
