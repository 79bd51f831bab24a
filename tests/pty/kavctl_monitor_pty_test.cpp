#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/kavctl.h"
#include "cli/monitor_table.h"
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

// The real kavctl monitor as a child, its stdout read through a pipe (or, given a terminal's
// size, a pseudo-terminal of that size) and its stderr kept in a file; stopped by SIGTERM.
class MonitorProcess {
public:
    MonitorProcess(Strings args, const std::string& errFile,
                   std::optional<winsize> terminal = std::nullopt) {
        args.insert(args.begin(), KAVCTL_PATH);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (terminal) {
            if (::openpty(&fds[0], &fds[1], nullptr, nullptr, &*terminal) != 0) return;
            ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
            ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        } else if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&pid_, KAVCTL_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    MonitorProcess(const MonitorProcess&) = delete;
    MonitorProcess& operator=(const MonitorProcess&) = delete;
    ~MonitorProcess() {
        stop();
        if (out_ >= 0) ::close(out_);
    }

    // Reads stdout until `done` holds for what came (a bound against a hang, not a
    // measurement); returns whether it did.
    bool readUntil(const std::function<bool(const std::string&)>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!done(out) && std::chrono::steady_clock::now() < giveUp) {
            pollfd p{out_, POLLIN, 0};
            char buffer[4096];
            if (::poll(&p, 1, 1000) <= 0) continue;
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return done(out);
    }
    // The pseudo-terminal made `size`, and our child told so, as a terminal tells its program.
    void resize(winsize size) {
        ::ioctl(out_, TIOCSWINSZ, &size);
        if (pid_ > 0) ::kill(pid_, SIGWINCH);
    }
    // SIGTERM to our child only; its exit status, -1 when it did not exit normally.
    int stop() {
        if (pid_ <= 0) return status_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }

    std::string out;

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
};

// On an 80 x 24 terminal with four regulators no line is wider than the terminal; once it has
// grown to 140 x 40 and SIGWINCH has told kavctl, the screen is cleared and all four are drawn
// beside each other. The run still ends as SIGTERM asks.
TEST(KavctlMonitorOnAPty, TheTableFitsTheTerminalAndFollowsItsResize) {
    testing::InProcessLine sim({{model::DeviceModel::KAV40, 15, 1},
                                {model::DeviceModel::KAV30, 0, 2},
                                {model::DeviceModel::KAV30E, 1, 3},
                                {model::DeviceModel::KAV40, 0, 4}});
    ASSERT_TRUE(sim.started()) << sim.error();
    MonitorProcess kavctl({"--shared-folder", sim.sharedFolder(), "monitor", "--port", "1",
                           "--address", "1-4", "--timeout", "200"},
                          sim.sharedFolder() + "/err.txt", winsize{24, 80, 0, 0});
    const std::string cleared = "\x1b[H\x1b[2J";
    ASSERT_TRUE(kavctl.readUntil([](const std::string& out) {
        return out.find("KAV40", out.find("address 4")) != std::string::npos;
    })) << kavctl.out;
    const std::size_t before = kavctl.out.size();
    kavctl.resize(winsize{40, 140, 0, 0});
    ASSERT_TRUE(kavctl.readUntil([&](const std::string& out) {
        const std::size_t clear = out.find(cleared);
        return clear != std::string::npos &&
               out.find('\n', out.find("address 4", clear)) != std::string::npos;
    })) << kavctl.out;
    EXPECT_EQ(kavctl.stop(), 0);

    const std::size_t clear = kavctl.out.find(cleared);
    EXPECT_GE(clear, before);
    // Each line as the terminal shows it: the cursor moves and line clearings taken out.
    auto shown = [](std::string text) {
        Strings lines;
        for (std::string line : linesOf(text)) {
            std::string plain;
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '\r') continue;
                if (line[i] == '\x1b') {
                    while (i < line.size() && !std::isalpha(static_cast<unsigned char>(line[i]))) {
                        ++i;
                    }
                    continue;
                }
                plain += line[i];
            }
            lines.push_back(plain);
        }
        return lines;
    };
    for (const std::string& line : shown(kavctl.out.substr(0, clear))) {
        EXPECT_LE(terminalWidth(line), 80) << line;
        EXPECT_FALSE(line.find("address 2") != line.npos && line.find("address 3") != line.npos)
            << line;
    }
    const Strings after = shown(kavctl.out.substr(clear));
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0].rfind("Monitor  ", 0), 0u) << after[0];
    EXPECT_EQ(after[0].find("(1/"), std::string::npos) << after[0];
    EXPECT_LT(after[1].find("address 1"), after[1].find("address 4"));
    EXPECT_NE(after[1].find("address 4"), std::string::npos) << after[1];
    EXPECT_LE(terminalWidth(after[1]), 140);
}

// The JSON lines' records of the line ("lost", "back") and answering states ("true",
// "false"), in order.
Strings eventsOf(const std::string& out) {
    Strings events;
    for (const std::string& line : linesOf(out)) {
        const auto json = nlohmann::json::parse(line);
        events.push_back(json.contains("line") ? json["line"].get<std::string>()
                                               : json["answering"].dump());
    }
    return events;
}

bool has(const Strings& events, const Strings& inOrder) {
    auto at = events.begin();
    for (const std::string& e : inOrder) {
        at = std::find(at, events.end(), e);
        if (at == events.end()) return false;
        ++at;
    }
    return true;
}

// kavsim hangs the line up after the KAV30's identification and ten polls; with `backAfter`
// it brings it back then.
struct HangUp {
    const char* name;
    int backAfterSeconds;  // 0: it stays away
};

class KavctlMonitorHangUpOnAPty : public ::testing::TestWithParam<HangUp> {};

// The lost line is told on stderr and in a JSON record, the samples of the gap are recorded as
// not answering, and a line that comes back is opened again by the same name, the regulator
// identified anew and monitored on.
TEST_P(KavctlMonitorHangUpOnAPty, TellsTheLostLineRecordsTheGapAndCarriesOnOnceItIsBack) {
    const HangUp& c = GetParam();
    testing::InProcessLine sim({{model::DeviceModel::KAV30, 0, 1}});
    ASSERT_TRUE(sim.started()) << sim.error();
    sim.server().hangUpAfter(12);
    sim.server().backAfter(std::chrono::seconds(c.backAfterSeconds));
    const std::string device = sim.sharedFolder() + "/ports/com1";
    const std::string record = sim.sharedFolder() + "/rec.csv";
    const std::string errFile = sim.sharedFolder() + "/err.txt";
    MonitorProcess kavctl({"--shared-folder", sim.sharedFolder(), "monitor", "--device", device,
                           "--json", "--record", record, "--interval", "1", "--timeout", "200"},
                          errFile);
    const Strings expected =
        c.backAfterSeconds > 0 ? Strings{"true", "lost", "back", "true"} : Strings{"true", "lost"};
    EXPECT_TRUE(kavctl.readUntil([&](const std::string& out) {
        return has(eventsOf(out), expected);
    })) << kavctl.out;
    if (c.backAfterSeconds == 0) {
        // Until a sample of the gap is in the file.
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (testing::readText(record).find(",1,KAV30,false,") == std::string::npos &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_EQ(kavctl.stop(), 0);

    const std::string said = testing::readText(errFile);
    const std::string lost = "line lost on " + device + "; opening it again until it is back\n";
    EXPECT_NE(said.find("address 1: KAV30\n" + lost), std::string::npos) << said;
    const bool back =
        said.find("line back on " + device + "\naddress 1: KAV30\n") != std::string::npos;
    EXPECT_EQ(back, c.backAfterSeconds > 0) << said;

    const std::string recorded = testing::readText(record);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), '\n');
    Strings answering;
    for (const std::string& line : linesOf(recorded)) {
        EXPECT_EQ(fieldsOf(line), 28u) << line;
        if (line.rfind("time,", 0) != 0)
            answering.push_back(line.substr(line.find(",KAV30,") + 7, 4));
    }
    EXPECT_TRUE(has(answering, c.backAfterSeconds > 0 ? Strings{"true", "fals", "true"}
                                                      : Strings{"true", "fals"}))
        << recorded;
}

INSTANTIATE_TEST_SUITE_P(Lines, KavctlMonitorHangUpOnAPty,
                         ::testing::Values(HangUp{"Lost", 0}, HangUp{"Regained", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kav::cli
