#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/kavctl.h"
#include "support/kavctl_run.h"
#include "support/simulated_port.h"

// kavctl scan on simulated lines that disturb it: noise, a late neighbour, a line lost half-way.
namespace kav::cli {
namespace {

using model::DeviceModel;
using testing::ScriptedLink;

// At 9600 even 1 and 50 ms, over the given addresses; the saved settings are the defaults
// (COM1).
testing::CtlRun scan(testing::SimulatedLine& line, const std::string& addresses,
                     bool json = false) {
    std::vector<std::string> args{"--shared-folder",
                                  line.sharedFolder(),
                                  "scan",
                                  "--address",
                                  addresses,
                                  "--speed",
                                  "9600",
                                  "--parity",
                                  "even",
                                  "--stop-bits",
                                  "1",
                                  "--timeout",
                                  "50"};
    if (json) args.push_back("--json");
    return testing::kavctl(args, line.port());
}

TEST(KavctlBusScan, DisturbedAddressesAreNamedNotFound) {
    testing::SimulatedLine loud;
    loud.addNoise(5);
    testing::CtlRun run = scan(loud, "2-4");
    EXPECT_EQ(run.exitCode, exitTransferFailed) << run.err;
    EXPECT_EQ(run.out,
              "scanning COM1 (/dev/ttyS0)\n"
              "trying 9600 even 1\n"
              "summary: 0 found\n"
              "disturbed: 2, 3, 4 at 9600 even 1\n");

    // Two devices answering at address 4: named as such, and found nowhere.
    testing::SimulatedLine twice({{DeviceModel::KAV40, 0, 4}});
    twice.regulator(0).setDuplicate(0x0110, 10);
    run = scan(twice, "3-5", true);
    EXPECT_EQ(run.exitCode, exitTransferFailed) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["disturbed"], nlohmann::json::parse(R"([{"address":4,
              "speed":9600,"parity":"even","stopBits":1,"doubled":true}])"));
    EXPECT_NE(scan(twice, "4").out.find("several devices may answer: 4 at 9600 even 1\n"),
              std::string::npos);

    testing::SimulatedLine noisy({{DeviceModel::KAV40, 0, 99}});
    noisy.addNoise(150);
    run = scan(noisy, "1-99", true);
    EXPECT_EQ(run.exitCode, exitSuccess) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    ASSERT_EQ(doc["found"].size(), 1u) << run.out;
    EXPECT_EQ(doc["found"][0]["address"], 99);
    EXPECT_EQ(doc["found"][0]["model"], "KAV40");
    for (const auto& spot : doc["disturbed"]) {
        EXPECT_NE(spot["address"], 99);
        EXPECT_EQ(spot["speed"], 9600);
    }
    EXPECT_EQ(doc["line"], "kept");
    EXPECT_EQ(doc["complete"], true);
}

TEST(KavctlBusScan, ALateNeighbourIsListedAtItsAddressAndMarkedLate) {
    testing::SimulatedLine line({{DeviceModel::KAV40, 3, 5}});
    for (std::uint16_t reg : {0x0110, 0x0116, 0x0117, 0x0118, 0x0119}) {
        line.regulator(0).setDelay(reg, 70);
    }
    const testing::CtlRun run = scan(line, "4-7");
    EXPECT_EQ(run.exitCode, exitSuccess) << run.err;
    EXPECT_EQ(run.out,
              "scanning COM1 (/dev/ttyS0)\n"
              "trying 9600 even 1\n"
              "found   address  5  KAV40  options 3  9600 even 1  late\n"
              "summary: 1 found\n"
              "  address  5  KAV40  options 3  9600 even 1  late\n");
}

TEST(KavctlBusScan, ALineLostHalfWayIsExitThreeWithTheReasonNeverAFinishedScan) {
    for (const bool json : {false, true}) {
        testing::SimulatedLine line({{DeviceModel::KAV40, 0, 2}});
        line.port().dropLine(ScriptedLink::start + ScriptedLink::Ms(300));
        const testing::CtlRun run = scan(line, "1-9", json);
        EXPECT_EQ(run.exitCode, exitNoPort);
        const std::string reason =
            "回線が切断されました\nCOM1 (/dev/ttyS0) の回線が検索の途中で切れました。\n"
            "検索を中止しました: 1台見つかりました";
        EXPECT_NE(run.err.find(reason + "\n"), std::string::npos) << run.err;
        if (json) {
            const nlohmann::json doc = nlohmann::json::parse(run.out);
            EXPECT_EQ(doc["line"], "lost");
            EXPECT_EQ(doc["error"], reason);
            EXPECT_EQ(doc["exitCode"], exitNoPort);
            EXPECT_EQ(doc["complete"], false);
            EXPECT_EQ(doc["found"].size(), 1u);
        } else {
            EXPECT_EQ(run.out.find("summary: 1 found"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("summary: line lost, 1 found before\n"
                                   "  address  2  KAV40  options 0  9600 even 1\n"),
                      std::string::npos)
                << run.out;
        }
    }
}

}  // namespace
}  // namespace kav::cli
