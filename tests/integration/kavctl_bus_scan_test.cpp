/*
 * Runs kavctl's scan against simulated serial lines and compares its exit code, text and JSON with
 * what the regulators on the line were set to answer. Each test builds a line, sets up its noise,
 * repeated or delayed replies or loss, and then hands the line's port and shared folder to
 * testing::kavctl. The first three tests go through scan(), which fixes one line setting and a 50
 * ms timeout; the last names no setting, so twelve are tried. The disturbance must be in place
 * before the run starts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/kavctl.h"
#include "model/catalogue.h"
#include "support/kavctl_run.h"
#include "support/simulated_port.h"
#include "support/text_lines.h"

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
    // The rest of the arguments stay the same, so a text run and a JSON run differ only in the
    // form of the output.
    if (json) args.push_back("--json");
    return testing::kavctl(args, line.port());
}

// Noise or a doubled reply must not pass for a regulator, nor for silence: the address is named as
// disturbed, and with nothing found the exit code is a failure. A regulator found in spite of
// noise makes it a success.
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
    // The reply to register 0x0110 comes a second time 10 ms later, well within the 50 ms timeout.
    twice.regulator(0).setDuplicate(0x0110, 10);
    run = scan(twice, "3-5", true);
    EXPECT_EQ(run.exitCode, exitTransferFailed) << run.err;
    // Compared as parsed JSON, so spacing and key order do not matter. The array must hold address
    // 4 alone: the silent 3 and 5 are not disturbed.
    EXPECT_EQ(nlohmann::json::parse(run.out)["disturbed"], nlohmann::json::parse(R"([{"address":4,
              "speed":9600,"parity":"even","stopBits":1,"doubled":true}])"));
    // The text output gives a doubled address a line of its own instead of listing it under
    // "disturbed:".
    EXPECT_NE(scan(twice, "4").out.find("several devices may answer: 4 at 9600 even 1\n"),
              std::string::npos);

    // The regulator sits at the last address of the range, so the scan has to get through all the
    // others on a noisy line first.
    testing::SimulatedLine noisy({{DeviceModel::KAV40, 0, 99}});
    noisy.addNoise(150);
    run = scan(noisy, "1-99", true);
    EXPECT_EQ(run.exitCode, exitSuccess) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    ASSERT_EQ(doc["found"].size(), 1u) << run.out;
    EXPECT_EQ(doc["found"][0]["address"], 99);
    EXPECT_EQ(doc["found"][0]["model"], "KAV40");
    // Which addresses the noise hits is left open; what must hold is that the one found is not
    // listed as disturbed too.
    for (const auto& spot : doc["disturbed"]) {
        EXPECT_NE(spot["address"], 99);
        EXPECT_EQ(spot["speed"], 9600);
    }
    // Noise alone neither ends the scan nor makes it incomplete, unlike a lost line, which gives
    // "lost" and false.
    EXPECT_EQ(doc["line"], "kept");
    EXPECT_EQ(doc["complete"], true);
}

TEST(KavctlBusScan, ALateNeighbourIsListedAtItsAddressAndMarkedLate) {
    testing::SimulatedLine line({{DeviceModel::KAV40, 3, 5}});
    // Each reply comes after 70 ms, 20 ms past the timeout, when the scan may already be asking
    // the next address. The expected text still lists the regulator once, at 5 and not at 6,
    // marked late.
    for (std::uint16_t reg : {0x0110, 0x0116, 0x0117, 0x0118, 0x0119}) {
        line.regulator(0).setDelay(reg, 70);
    }
    const testing::CtlRun run = scan(line, "4-7");
    EXPECT_EQ(run.exitCode, exitSuccess) << run.err;
    // Options 3 is 1 + 2, so the first two names are ON and those for bits 4 and 8 are OFF. The
    // comparison is exact and so covers the line wrapping too.
    EXPECT_EQ(run.out,
              "scanning COM1 (/dev/ttyS0)\n"
              "trying 9600 even 1\n"
              "found   address  5  KAV40  9600 even 1  late\n"
              "summary: 1 found\n"
              "  address  5  KAV40  9600 even 1  late\n"
              "    options  3  アナログ補助入力 ON, 警報出力２ ON, ディジタル制御出力 OFF,\n"
              "                アナログ出力 OFF\n");
}

TEST(KavctlBusScan, ALineLostHalfWayIsExitThreeWithTheReasonNeverAFinishedScan) {
    for (const bool json : {false, true}) {
        // Built anew for each output form, because the line of the previous pass has already been
        // dropped.
        testing::SimulatedLine line({{DeviceModel::KAV40, 0, 2}});
        // The eight silent addresses of 1-9 would take 8 x 50 = 400 ms of timeouts, so a loss at
        // 300 ms falls after address 2 has answered and before the range is done.
        line.port().dropLine(ScriptedLink::start + ScriptedLink::Ms(300));
        const testing::CtlRun run = scan(line, "1-9", json);
        // The lost line decides the exit code, even though a regulator was found.
        EXPECT_EQ(run.exitCode, exitNoPort);
        const std::string reason =
            "回線が切断されました\nCOM1 (/dev/ttyS0) の回線が検索の途中で切れました。\n"
            "検索を中止しました: 1台見つかりました";
        // The same reason goes to stderr in both forms, and the JSON repeats it under "error"
        // without the final newline.
        EXPECT_NE(run.err.find(reason + "\n"), std::string::npos) << run.err;
        if (json) {
            // The output must still be one complete JSON document that keeps what was found before
            // the loss.
            const nlohmann::json doc = nlohmann::json::parse(run.out);
            EXPECT_EQ(doc["line"], "lost");
            EXPECT_EQ(doc["error"], reason);
            EXPECT_EQ(doc["exitCode"], exitNoPort);
            EXPECT_EQ(doc["complete"], false);
            EXPECT_EQ(doc["found"].size(), 1u);
        } else {
            // This is the summary of a finished scan; a reader of the text must not take the
            // partial result for one.
            EXPECT_EQ(run.out.find("summary: 1 found"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("summary: line lost, 1 found before\n"
                                   "  address  2  KAV40  9600 even 1\n    options  0  "),
                      std::string::npos)
                << run.out;
        }
    }
}

// A KAV40 at 3 that answers at every line setting and a KAV30E at 7 only at 19200 odd 1:
// two regulators, each with the settings it answered at, the saved one (9600 even 1) first.
TEST(KavctlBusScan, EachRegulatorIsOneEntryWithTheSettingsItAnsweredAt) {
    // Without speed, parity and stop bits the scan tries 2 speeds x 3 parities x 2 stop bits = 12
    // settings. The timeout stands before the command here, so global placement is exercised as
    // well.
    const std::vector<std::string> args{"--timeout", "50", "scan", "--address", "3-7"};
    const auto twoRegulators = [] {
        return testing::SimulatedLine{
            {{DeviceModel::KAV40, 15, 3},
             {DeviceModel::KAV30E, 1, 7, ports::LineSetting{19200, model::ParityCode::odd, 1}}}};
    };
    testing::SimulatedLine line = twoRegulators();
    // The folder is kept apart from args because each simulated line has its own.
    std::vector<std::string> withFolder{"--shared-folder", line.sharedFolder()};
    withFolder.insert(withFolder.end(), args.begin(), args.end());
    const testing::CtlRun run = testing::kavctl(withFolder, line.port());
    EXPECT_EQ(run.exitCode, exitSuccess) << run.err;
    const std::size_t summary = run.out.find("summary:");
    ASSERT_NE(summary, std::string::npos) << run.out;
    // Address 3 has one setting in its heading and eleven under "also at", which makes the twelve;
    // address 7 answered at one setting and has no such list.
    EXPECT_EQ(run.out.substr(summary),
              "summary: 2 found\n"
              "  address  3  KAV40  9600 even 1\n"
              "    options  15  アナログ補助入力 ON, 警報出力２ ON, ディジタル制御出力 ON,\n"
              "                 アナログ出力 ON\n"
              "    also at  9600 even 2, 9600 none 1, 9600 none 2, 9600 odd 1, 9600 odd 2,\n"
              "             19200 even 1, 19200 even 2, 19200 none 1, 19200 none 2,\n"
              "             19200 odd 1, 19200 odd 2\n"
              "  address  7  KAV30E  19200 odd 1\n"
              "    options  1  出力電流検出機能 ON\n");
    // As they answer: each regulator found once, then "also" at each further setting.
    EXPECT_NE(run.out.find("trying 9600 even 2\nalso    address  3  KAV40  9600 even 2\n"),
              std::string::npos)
        << run.out;
    // At this setting both answer: address 3 is already known and gets "also", while address 7 is
    // heard for the first time and gets "found".
    EXPECT_NE(run.out.find("trying 19200 odd 1\nalso    address  3  KAV40  19200 odd 1\n"
                           "found   address  7  KAV30E  19200 odd 1\n"),
              std::string::npos)
        << run.out;
    for (const std::string& shown : testing::linesOf(run.out)) {
        // The limit is on columns, and Japanese text has more UTF-8 bytes than columns, so size()
        // would not do.
        EXPECT_LE(model::cp932Width(shown), 80) << shown;
    }

    // The second run gets a fresh line, and element 1, the value after --shared-folder, has to
    // follow it.
    testing::SimulatedLine again = twoRegulators();
    withFolder[1] = again.sharedFolder();
    withFolder.push_back("--json");
    const testing::CtlRun json = testing::kavctl(withFolder, again.port());
    EXPECT_EQ(json.exitCode, exitSuccess) << json.err;
    const nlohmann::json found = nlohmann::json::parse(json.out)["found"];
    ASSERT_EQ(found.size(), 2u) << json.out;
    // A copy, since "settings" is erased from it below and found is const.
    nlohmann::json kav40 = found[0];
    const nlohmann::json settings = kav40["settings"];
    ASSERT_EQ(settings.size(), 12u);
    // The saved setting leads the list and the rest keep the order of the text output, which ends
    // with 19200 odd 2.
    EXPECT_EQ(settings[0], nlohmann::json::parse(R"({"speed":9600,"parity":"even","stopBits":1})"));
    EXPECT_EQ(settings[11], nlohmann::json::parse(R"({"speed":19200,"parity":"odd","stopBits":2})"));
    kav40.erase("settings");
    // With the settings taken out, the whole object is compared, so a key too many or too few
    // fails. Options 15 is 1 + 2 + 4 + 8, hence all four bits are on.
    EXPECT_EQ(kav40, nlohmann::json::parse(R"({"address":3,"model":"KAV40","options":15,
              "optionBits":[{"bit":1,"name":"アナログ補助入力","on":true},
                            {"bit":2,"name":"警報出力２","on":true},
                            {"bit":4,"name":"ディジタル制御出力","on":true},
                            {"bit":8,"name":"アナログ出力","on":true}],
              "speed":9600,"parity":"even","stopBits":1,"late":false})"));
    // The speed, parity and stop bits at the top level are those of the first setting it answered
    // at, here its only one.
    EXPECT_EQ(found[1], nlohmann::json::parse(R"({"address":7,"model":"KAV30E","options":1,
              "optionBits":[{"bit":1,"name":"出力電流検出機能","on":true}],
              "speed":19200,"parity":"odd","stopBits":1,"late":false,
              "settings":[{"speed":19200,"parity":"odd","stopBits":1}]})"));
}

}  // namespace
}  // namespace kav::cli
