#pragma once

// What the monitor benchmarks measure of a kavctl process from outside it: the polls as the
// simulated regulators see them, its CPU time, its resident memory, and its output lines.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "sim/regulator.h"

namespace kav::bench {

using Clock = std::chrono::steady_clock;
// Every poll reads a monitored register, whose value a simulated regulator takes from its
// clock: the clock's calls are the polls, timed on the device's side of the line.
struct PollTimes {
    std::mutex mutex;
    std::vector<Clock::time_point> at;
    kav::sim::Regulator::Clock clock() {
        return [this] {
            const auto now = Clock::now();
            const std::lock_guard lock(mutex);
            at.push_back(now);
            return std::chrono::duration<double>(now.time_since_epoch()).count();
        };
    }
};

// utime + stime of the process, in seconds.
inline double cpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

inline long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Reads what kavctl prints until `until`, counting its lines.
inline std::size_t drain(int fd, Clock::time_point until) {
    std::size_t lines = 0;
    char buffer[8192];
    while (Clock::now() < until) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        lines += static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
    }
    return lines;
}

inline double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace kav::bench
