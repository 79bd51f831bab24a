/*
 * Starts kavctl monitor as a child process on a line with two simulated regulators, collects its
 * standard output through a pipe, stops it with a signal and then examines the JSON lines and the
 * CSV recording. The simulator lives in the test process and has to stay up as long as the child
 * runs. The recording is read only after waitpid, when the child can no longer write to it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/kavctl.h"
#include "support/sim_fixture.h"
#include "support/temp_folder.h"
#include "support/text_lines.h"

// posix_spawn takes the environment explicitly, and POSIX leaves the declaration of environ to the
// program.
extern char** environ;

// kavctl monitor's whole road: the real program on the serial port over a pty against the
// simulator.
namespace kav::cli {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

using testing::fieldsOf;
using testing::linesOf;

// The real kavctl against a simulated line on a pty, stopped by SIGTERM as a service manager
// stops it: the lines parse, and the recording is whole.
TEST(KavctlMonitorOnAPty, JsonLinesParseAndSigtermEndsTheRunWithItsFileComplete) {
    // Each entry gives model, options and address: a KAV30 at 1 and a KAV40 with options 15 at 2,
    // matching "--address 1,2" below.
    testing::InProcessLine sim(
        {{model::DeviceModel::KAV30, 0, 1}, {model::DeviceModel::KAV40, 15, 2}});
    ASSERT_TRUE(sim.started()) << sim.error();
    const std::string record = sim.sharedFolder() + "/rec.csv";
    Strings args{KAVCTL_PATH,
                 "--shared-folder",
                 sim.sharedFolder(),
                 "monitor",
                 "--port",
                 "1",
                 "--address",
                 "1,2",
                 "--json",
                 "--record",
                 record,
                 "--interval",
                 "1",
                 "--timeout",
                 "200"};
    // The pointers lead into the strings of args, so args must not change until the child is
    // started. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    // With O_CLOEXEC both pipe ends close in the child at exec. The copy that adddup2 puts on
    // standard output does not inherit the flag and stays open.
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not report through errno, hence the
    // comparison with 0.
    ASSERT_EQ(::posix_spawn(&pid, KAVCTL_PATH, &actions, nullptr, argv.data(), environ), 0);
    // The parent's copy of the write end is closed as well: while it stayed open, read would never
    // report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);

    // Until each regulator has completed a cycle (a bound against a hang, not a measurement).
    std::string out;
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    // Counts newlines, so a line that has arrived only in part does not count yet.
    while (std::count(out.begin(), out.end(), '\n') < 3 &&
           std::chrono::steady_clock::now() < giveUp) {
        pollfd p{pipeFds[0], POLLIN, 0};
        char buffer[4096];
        // The wait is limited to a second so that the deadline is looked at even when the child
        // prints nothing. A timeout or an interrupted poll just goes round again.
        if (::poll(&p, 1, 1000) <= 0) continue;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        // Zero means that the child closed its output, a negative value that the read failed.
        // Neither will bring more lines.
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeFds[0]);
    // A child killed by the signal itself would fail here: kavctl has to handle SIGTERM and leave
    // by a normal exit with status 0.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::vector<int> addresses;
    for (const std::string& line : linesOf(out)) {
        // parse throws on a line that is not JSON, and the exception fails the test.
        const auto json = nlohmann::json::parse(line);
        addresses.push_back(json["address"]);
        EXPECT_EQ(json["answering"], true);
        EXPECT_EQ(json["rows"].size(), 12u);
        if (json["address"] == 2) {
            // rfind with position 0 compares only at the start, so this asks whether the name
            // begins with "KAV40 - ".
            EXPECT_EQ(json["model"].get<std::string>().rfind("KAV40 - ", 0), 0u);
            EXPECT_TRUE(json["rows"]["analog_output"]["value"].is_number());
        }
    }
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), 1), addresses.end());
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), 2), addresses.end());

    const std::string recorded = testing::readText(record);
    ASSERT_FALSE(recorded.empty());
    // The closing newline shows that the last record was written out to its end.
    EXPECT_EQ(recorded.back(), '\n');
    const Strings lines = linesOf(recorded);
    ASSERT_GE(lines.size(), 3u);
    // The field count is the same for every line, so a record cut short would stand out.
    for (const std::string& line : lines) EXPECT_EQ(fieldsOf(line), 28u) << line;
}

}  // namespace
}  // namespace kav::cli
