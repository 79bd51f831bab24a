// A regulator heard twice in one exchange (its reply repeated, as two regulators at one address
// answer) and an adapter that echoes each request, on simulated lines in the line's own time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/complaints.h"
#include "cli/kavctl.h"
#include "cli/monitor_command.h"
#include "link/port_texts.h"
#include "model/parameter_file.h"
#include "ports/bus_scan.h"
#include "ports/serial_scan_line.h"
#include "support/kavctl_run.h"
#include "support/saved_set.h"
#include "support/scripted_regulators.h"
#include "support/simulated_port.h"
#include "support/text_lines.h"

namespace kav::cli {
namespace {

using model::DeviceModel;
using testing::CtlRun;
using testing::kavctl;
using testing::readText;
using testing::SimulatedDevice;
using testing::SimulatedLine;
using Strings = std::vector<std::string>;

Strings withFolder(const std::string& folder, Strings rest) {
    Strings args{"--shared-folder", folder};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// kavctl monitor on the simulated line, its waits on the line's clock; stdout and stderr.
struct MonitorRun {
    int exitCode;
    std::string out;
    std::string err;
};

MonitorRun monitorOn(SimulatedLine& sim, Strings args) {
    args.insert(args.begin(), {"--shared-folder", sim.sharedFolder(), "monitor"});
    testing::LineSessionTime time{sim.port().line};
    MonitorDeps deps{sim.port(), time, [] { return WallTime{2026, 12, 15, 21, 30, 0, 0, 0}; },
                     false,      {},   {}};
    std::ostringstream out;
    std::ostringstream err;
    Complaints complaints(err);
    const int code = runMonitor(args, out, complaints, err, deps);
    return {code, out.str(), err.str()};
}

// The read saves nothing and fails, naming the possible second device, whether the repeat is
// heard after the reply or only once the next request went out; the log says so as well.
TEST(SeveralDevicesAnswering, KavctlReadSavesNothingAndNamesThePossibleSecondDevice) {
    struct Case {
        const char* name;
        std::uint16_t reg;
        int repeatAfterMs;
    };
    const Case cases[] = {
        {"option register repeated before the next request", 0x0117, 40},
        {"option register repeated after the next request went", 0x0117, 60},
        {"model register repeated", 0x0110, 40},
        {"a row repeated while the next row waits", 0x0120, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedDevice sim(DeviceModel::KAV40, 2);
        sim.regulator().setDuplicate(c.reg, c.repeatAfterMs);
        const std::string file = sim.sharedFolder() + "/set.kav";
        const CtlRun run = kavctl(withFolder(sim.sharedFolder(), {"read", "-o", file}), sim.port());
        EXPECT_EQ(run.exitCode, exitTransferFailed);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_NE(run.err.find(link::severalDevicesText(1)), std::string::npos) << run.err;
        const std::string log = readText(sim.sharedFolder() + "/comlog.txt");
        EXPECT_NE(log.find(link::severalDevicesLogText(1)), std::string::npos) << log;
    }
}

TEST(SeveralDevicesAnswering, KavctlWriteAndVerifyFail) {
    SimulatedDevice sim(DeviceModel::KAV40, 2);
    const std::string file =
        testing::saveSet(sim.sharedFolder() + "/set.kav", DeviceModel::KAV40, 2);
    sim.regulator().setDuplicate(0x012C, 60);
    for (const char* command : {"write", "verify"}) {
        SCOPED_TRACE(command);
        const CtlRun run = kavctl(withFolder(sim.sharedFolder(), {command, file}), sim.port());
        EXPECT_EQ(run.exitCode, exitTransferFailed);
        EXPECT_NE(run.err.find(link::severalDevicesText(1)), std::string::npos) << run.err;
    }
}

// The output's reply is repeated 190 ms later and comes 20 ms after its request, so the repeat
// arrives after the load voltage's request: that row has no value in any cycle.
TEST(SeveralDevicesAnswering, TheMonitorGivesNoValueForTheRowTheRepeatFellInto) {
    SimulatedDevice sim(DeviceModel::KAV40, 0);
    sim.regulator().setRegister(0x0100, 555);
    sim.regulator().setRegister(0x0101, 2000);
    sim.regulator().setDelay(0x0100, 20);
    sim.regulator().setDuplicate(0x0100, 190);
    const MonitorRun run = monitorOn(sim, {"--duration", "8s", "--json"});
    ASSERT_EQ(run.exitCode, exitSuccess) << run.err;
    const Strings lines = testing::linesOf(run.out);
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines) {
        const auto rows = nlohmann::json::parse(line)["rows"];
        EXPECT_EQ(rows["output"]["value"], 555);
        EXPECT_TRUE(rows["load_voltage"]["value"].is_null()) << line;
    }
    EXPECT_NE(run.err.find("address 1: " + link::severalDevicesText(1)), std::string::npos)
        << run.err;
}

// Behind an adapter that hands every request back, everything works as without it.
TEST(EchoingAdapter, ReadWriteMonitorAndScanTakeTheReplyAfterTheEcho) {
    SimulatedDevice sim(DeviceModel::KAV40, 15);
    sim.echoRequests();
    sim.regulator().setRegister(0x012C, 321);
    const std::string folder = sim.sharedFolder();

    const CtlRun read =
        kavctl(withFolder(folder, {"read", "-o", folder + "/read.kav"}), sim.port());
    ASSERT_EQ(read.exitCode, exitSuccess) << read.err;
    model::ParameterValues values;
    ASSERT_EQ(model::readParameterFile(folder + "/read.kav", values).outcome,
              model::ParameterFileOutcome::success);
    EXPECT_EQ(values.optionFlags, 15);
    EXPECT_EQ(values.slowUpTime, 321);
    // The log shows the reply, not the echo.
    const std::string log = readText(folder + "/comlog.txt");
    EXPECT_NE(log.find("002. KAV->PC: (STX)011R00,0028(ETX)"), std::string::npos) << log;

    const std::string file = testing::saveSet(folder + "/set.kav", DeviceModel::KAV40, 15);
    const CtlRun write = kavctl(withFolder(folder, {"write", file}), sim.port());
    EXPECT_EQ(write.exitCode, exitSuccess) << write.err;
    EXPECT_NE(sim.regulator().registerValue(0x012C), 321);

    sim.regulator().setRegister(0x0100, 555);
    const MonitorRun monitor = monitorOn(sim, {"--duration", "4s", "--json"});
    ASSERT_EQ(monitor.exitCode, exitSuccess) << monitor.err;
    const Strings lines = testing::linesOf(monitor.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(nlohmann::json::parse(lines[0])["rows"]["output"]["value"], 555);

    struct Found : ports::ScanView {
        void settingStarted(const ports::LineSetting&) override {}
        void progress(int, int) override {}
        void found(std::size_t, const ports::FoundRegulator& regulator) override {
            hits.push_back(regulator);
        }
        bool stopRequested() override { return false; }
        std::vector<ports::FoundRegulator> hits;
    } view;
    model::CommSettings settings;
    ports::SerialScanLine line(sim.port(), settings, folder);
    ports::ScanPlan plan{{ports::lineSettingOf(settings)}, {1, 2, 3}, 50, false};
    ports::runScan(plan, line, view, sim.port().line.waitOnLine());
    ASSERT_EQ(view.hits.size(), 1u);
    EXPECT_EQ(view.hits[0].address, 1);
    EXPECT_EQ(view.hits[0].model, DeviceModel::KAV40);
    EXPECT_EQ(view.hits[0].options, 15);
}

// A silent address costs one reply timeout, not two, when the next request goes to another
// address: on a line polled over 1-99 at 200 ms, each live regulator comes round every ~20 s.
TEST(SilentAddresses, CostOneTimeoutSoALineOf99IsPolledRoundInTwentySeconds) {
    SimulatedLine sim({{DeviceModel::KAV40, 0, 5}, {DeviceModel::KAV30, 0, 60}});
    const MonitorRun run =
        monitorOn(sim, {"--address", "1-99", "--timeout", "200", "--duration", "150s", "--json"});
    ASSERT_EQ(run.exitCode, exitSuccess) << run.err;
    using Ms = std::chrono::milliseconds;
    for (const char* address : {"05", "3C"}) {
        SCOPED_TRACE(address);
        std::vector<Ms> polls;
        for (const auto& event : sim.port().line.line) {
            if (event.sent && event.bytes.substr(1, 2) == address) {
                polls.push_back(
                    std::chrono::duration_cast<Ms>(event.at - testing::ScriptedLink::start));
            }
        }
        ASSERT_GE(polls.size(), 4u);
        // The last gaps, well after the identifications at the start.
        for (std::size_t i = polls.size() - 2; i < polls.size(); ++i) {
            EXPECT_GE(polls[i] - polls[i - 1], Ms(19000));
            EXPECT_LE(polls[i] - polls[i - 1], Ms(21000));
        }
    }
}

}  // namespace
}  // namespace kav::cli
