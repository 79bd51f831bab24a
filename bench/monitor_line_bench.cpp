// kavctl monitor watching three regulators on one line (a KAV40 with every option, a KAV30 with
// current detection, a KAV30E), as a logging service runs it: JSON lines on a pipe and a
// recording every 10 s. Measured from outside the kavctl process: the gaps between polls as the
// regulators see them (against the 200 ms period), kavctl's share of one core, and its resident
// memory after the start-up and at the end.
//
// With `tcp` or `rfc2217` the line is reached through ser2net on the loopback in front of the
// same pseudo-terminal (kavctl monitor --device URL).
//
//   monitor_line_bench [SECONDS] [pty|tcp|rfc2217]      (default 60, pty)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/ser2net_server.h"
#include "process_probe.h"
#include "watched_line.h"

extern char** environ;

namespace {

using namespace kav::bench;

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 60;
    const std::string through = argc > 2 ? argv[2] : "pty";
    if (through != "pty" && through != "tcp" && through != "rfc2217") {
        std::printf("the line is pty, tcp or rfc2217, not %s\n", through.c_str());
        return 2;
    }
    PollTimes polls;
    WatchedLine line(polls);
    if (!line.start()) return 1;
    std::optional<kav::testing::Ser2net> server;
    std::vector<std::string> lineArgs{"--port", "1"};
    if (through != "pty") {
        server.emplace(line.slavePath());
        if (!server->start()) {
            std::printf("ser2net did not start\n");
            return 1;
        }
        lineArgs = {"--device", through == "tcp" ? server->rawUrl() : server->rfc2217Url()};
    }

    std::vector<std::string> args{KAVCTL_PATH,
                                  "--shared-folder",
                                  line.folder(),
                                  "monitor",
                                  lineArgs[0],
                                  lineArgs[1],
                                  "--address",
                                  "1-3",
                                  "--json",
                                  "--duration",
                                  std::to_string(seconds) + "s",
                                  "--record",
                                  line.folder() + "/record.csv",
                                  "--interval",
                                  "10"};
    std::vector<char*> argv2;
    for (std::string& a : args) argv2.push_back(a.data());
    argv2.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const auto began = Clock::now();
    if (::posix_spawn(&pid, KAVCTL_PATH, &actions, nullptr, argv2.data(), environ) != 0) {
        std::printf("kavctl did not start\n");
        return 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // After the start-up reads and a few polls of each regulator.
    std::size_t lines = drain(out[0], began + std::chrono::seconds(3));
    const long rssStart = residentKiB(pid);
    const double cpuStart = cpuSecondsOf(pid);
    const auto measureFrom = Clock::now();
    lines += drain(out[0], began + std::chrono::seconds(seconds) - std::chrono::milliseconds(500));
    const long rssEnd = residentKiB(pid);
    const double cpuEnd = cpuSecondsOf(pid);
    const auto measureTo = Clock::now();
    lines += drain(out[0], Clock::now() + std::chrono::seconds(5));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    if (server) server->stop();
    line.stop();

    std::vector<double> gaps;
    {
        const std::lock_guard lock(polls.mutex);
        for (std::size_t i = 1; i < polls.at.size(); ++i) {
            if (polls.at[i - 1] >= measureFrom && polls.at[i] <= measureTo) {
                gaps.push_back(ms(polls.at[i] - polls.at[i - 1]));
            }
        }
    }
    if (gaps.empty()) {
        std::printf("no polls measured\n");
        return 1;
    }
    std::sort(gaps.begin(), gaps.end());
    double sum = 0;
    for (double g : gaps) sum += g;
    const double window = std::chrono::duration<double>(measureTo - measureFrom).count();
    std::printf("kavctl monitor, 3 regulators on one line (%s), %d s (measured over %.1f s):\n",
                through.c_str(), seconds, window);
    std::printf(
        "  poll gap: %zu gaps, mean %.1f ms, min %.1f, median %.1f, p99 %.1f, max %.1f ms"
        " (period 200 ms)\n",
        gaps.size(), sum / static_cast<double>(gaps.size()), gaps.front(), gaps[gaps.size() / 2],
        gaps[gaps.size() * 99 / 100], gaps.back());
    std::printf("  CPU: %.3f s of %.1f s = %.3f %% of one core (goal < 0.5 %%)\n",
                cpuEnd - cpuStart, window, 100.0 * (cpuEnd - cpuStart) / window);
    std::printf(
        "  resident memory: %ld KiB after start-up, %ld KiB at the end, growth %ld KiB"
        " (goal <= 1024 KiB)\n",
        rssStart, rssEnd, rssEnd - rssStart);
    std::printf("  %zu JSON lines; exit status %d\n", lines,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
