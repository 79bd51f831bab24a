/*
 * Runs kavctl's scan against regulators simulated in process and checks its exit status, its text
 * and its JSON. A fixture holds three regulators on one line and writes the saved settings that a
 * scan starts from, while the later tests build lines of their own for a regulator heard at two
 * settings and for a line that drops midway. Between them the tests tell four endings apart: 0
 * when something was found, 1 when nothing was, 2 for refused arguments and 3 when the port cannot
 * be opened or the line is lost.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "model/settings_file.h"
#include "support/kavctl_run.h"
#include "support/sim_fixture.h"

namespace kav::cli {
namespace {

using model::DeviceModel;
using model::ParityCode;
using testing::kavctl;

// A KAV30E and a KAV40 that listen at their own line settings, and a KAV30 that never answers.
class ScanLine : public ::testing::Test {
protected:
    // The index given to regulator() is the place in the list below, not the address: 2 is the
    // KAV30 at address 3. Muting these two registers is what keeps it silent, so a scan that
    // includes address 3 also has to get past a timeout. A failed assertion here makes gtest skip
    // the test body.
    void SetUp() override {
        ASSERT_TRUE(line.started()) << line.error();
        line.regulator(2).setFault(0x0110, sim::Fault::noReply);
        line.regulator(2).setFault(0x0119, sim::Fault::noReply);
    }

    // Puts the settings file where kavctl looks for it under --shared-folder, so it must be called
    // before the run that relies on it. The port is fixed at 3 to match the fixture's line. The
    // temporary stream closes at the end of its statement, so the file is complete by the time
    // kavctl starts.
    void saveSettings(int baud, int parity, int stopBits, int address) {
        model::CommSettings s;
        s.port = 3;
        s.baudRate = baud;
        s.parity = parity;
        s.stopBits = stopBits;
        s.deviceAddress = address;
        const auto bytes = model::encodeSettings(s, DeviceModel::KAV40);
        std::ofstream(folder + "/KavTool.ini", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }

    testing::InProcessLine line{
        {{DeviceModel::KAV30E, 1, 7, ports::LineSetting{19200, ParityCode::odd, 1}},
         {DeviceModel::KAV40, 9, 2, ports::LineSetting{9600, ParityCode::none, 2}},
         {DeviceModel::KAV30, 0, 3}},
        3};
    // Must stay declared after the line: members are initialised in declaration order, and this
    // one asks the line for its folder.
    std::string folder = line.sharedFolder();
};

// The saved 19200 odd 1 is tried first, so the KAV30E at address 7 is found before the KAV40 at
// address 2, which hears only 9600 none 2. The order of "found" thus follows the settings tried,
// not the addresses.
TEST_F(ScanLine, FindsEachRegulatorAtItsOwnSettingCurrentSettingFirst) {
    saveSettings(19200, ParityCode::odd, 1, 1);
    const testing::CtlRun run =
        kavctl({"--shared-folder", folder, "scan", "--port", "3", "--address", "2,3,7", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["port"], "COM3");
    EXPECT_EQ(doc["complete"], true);
    EXPECT_EQ(doc["line"], "kept");
    EXPECT_EQ(doc["disturbed"], nlohmann::json::array());
    // Fatal because the document is const, and indexing a const JSON array past its end is
    // undefined behaviour.
    ASSERT_EQ(doc["found"].size(), 2u) << run.out;
    // The fields a script read before are as they were; each regulator's one setting is listed.
    nlohmann::json kav30e = doc["found"][0];
    nlohmann::json kav40 = doc["found"][1];
    EXPECT_EQ(kav30e["settings"], nlohmann::json::parse(R"([{"speed":19200,"parity":"odd",
              "stopBits":1}])"));
    EXPECT_EQ(kav40["optionBits"].size(), 4u);
    // With these two fields taken out of the copies, the whole objects can be compared, so an
    // extra, missing or renamed field fails as well as a wrong value.
    for (nlohmann::json* found : {&kav30e, &kav40}) {
        found->erase("settings");
        found->erase("optionBits");
    }
    EXPECT_EQ(kav30e, nlohmann::json::parse(R"({"address":7,"model":"KAV30E","options":1,
              "speed":19200,"parity":"odd","stopBits":1,"late":false})"));
    EXPECT_EQ(kav40, nlohmann::json::parse(R"({"address":2,"model":"KAV40","options":9,
              "speed":9600,"parity":"none","stopBits":2,"late":false})"));
    // The progress went to stderr, the saved setting first.
    EXPECT_EQ(run.err.find("trying 19200 odd 1\n"), run.err.find("trying "));
}

TEST_F(ScanLine, FirstStopsAtTheSavedDeviceAndNothingFoundIsExitOne) {
    saveSettings(9600, ParityCode::none, 2, 2);
    testing::CtlRun run = kavctl({"--shared-folder", folder, "scan", "--first"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compared whole, so a second "trying" line would show that --first went on. In text mode the
    // progress is on stdout, whereas with --json it is on stderr. Options 9 is binary 1001: the
    // first and fourth are ON, the two between OFF.
    EXPECT_EQ(run.out, "scanning COM3 (" + line.server().slavePath() +
                           ")\n"
                           "trying 9600 none 2\n"
                           "found   address  2  KAV40  9600 none 2\n"
                           "summary: 1 found\n"
                           "  address  2  KAV40  9600 none 2\n"
                           "    options  9  アナログ補助入力 ON, 警報出力２ OFF, ディジタル制御出力 OFF,\n"
                           "                アナログ出力 ON\n");

    // Only the silent KAV30's address is asked. One speed, two parities and one stop-bit count
    // make two attempts, in the order the parities were given.
    run = kavctl({"--shared-folder", folder, "scan", "--address", "3", "--speed", "19200",
                  "--parity", "even,odd", "--stop-bits", "2", "--timeout", "50"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("trying 19200 even 2\ntrying 19200 odd 2\nsummary: 0 found\n"),
              std::string::npos)
        << run.out;

    // Given a path instead of a port number, the heading shows the path alone, without a COM name.
    run = kavctl({"--shared-folder", folder, "scan", "--device", line.server().slavePath(),
                  "--address", "2", "--speed", "9600", "--parity", "none", "--stop-bits", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("scanning " + line.server().slavePath() + "\n"), std::string::npos)
        << run.out;

    run = kavctl({"--shared-folder", folder, "scan", "--port", "9", "--address", "1"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("ポートが利用できません"), std::string::npos) << run.err;

    // Each entry breaks one rule: an unsupported value, a parity named twice, an address below the
    // range, or a port and a device together. A timeout of 75 is refused although 50 is accepted
    // above.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"scan", "--speed", "4800"},
          {"scan", "--parity", "even,even"},
          {"scan", "--stop-bits", "3"},
          {"scan", "--timeout", "75"},
          {"scan", "--address", "0"},
          {"scan", "--port", "3", "--device", "/dev/ttyUSB0"}}) {
        EXPECT_EQ(kavctl(bad).exitCode, 2) << bad[1];
    }
    EXPECT_NE(kavctl({"scan", "--help"}).out.find("Exit status: 0 something answered; 1 nothing"),
              std::string::npos);
}

// On the real line, a KAV40 at 3 that hears every setting and a KAV30E at 7 that hears only
// 19200 odd 1: two regulators, the KAV40 with both settings tried, in text and JSON.
TEST(ScanTwoRegulators, EachIsOneEntryWithTheSettingsItAnsweredAt) {
    testing::InProcessLine line{
        {{DeviceModel::KAV40, 15, 3},
         {DeviceModel::KAV30E, 1, 7, ports::LineSetting{19200, ParityCode::odd, 1}}},
        3};
    ASSERT_TRUE(line.started()) << line.error();
    const std::vector<std::string> args{
        "--shared-folder", line.sharedFolder(), "scan",     "--port", "3", "--address",
        "3,7",             "--speed",           "9600,19200", "--parity", "odd",
        "--stop-bits",     "1",                 "--timeout",  "50"};
    const testing::CtlRun run = kavctl(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t summary = run.out.find("summary:");
    ASSERT_NE(summary, std::string::npos) << run.out;
    // At 9600 only address 3 answers; at 19200 both do. Those three answers must merge into two
    // entries, with the KAV40's first setting as its main line and the later one under "also at".
    EXPECT_EQ(run.out.substr(summary),
              "summary: 2 found\n"
              "  address  3  KAV40  9600 odd 1\n"
              "    options  15  アナログ補助入力 ON, 警報出力２ ON, ディジタル制御出力 ON,\n"
              "                 アナログ出力 ON\n"
              "    also at  19200 odd 1\n"
              "  address  7  KAV30E  19200 odd 1\n"
              "    options  1  出力電流検出機能 ON\n");

    std::vector<std::string> json = args;
    json.push_back("--json");
    const testing::CtlRun doc = kavctl(json);
    EXPECT_EQ(doc.exitCode, 0) << doc.err;
    const nlohmann::json found = nlohmann::json::parse(doc.out)["found"];
    ASSERT_EQ(found.size(), 2u) << doc.out;
    EXPECT_EQ(found[0]["address"], 3);
    EXPECT_EQ(found[0]["settings"], nlohmann::json::parse(R"([
              {"speed":9600,"parity":"odd","stopBits":1},{"speed":19200,"parity":"odd","stopBits":1}])"));
    EXPECT_EQ(found[1]["address"], 7);
    EXPECT_EQ(found[1]["model"], "KAV30E");
    EXPECT_EQ(found[1]["speed"], 19200);
    EXPECT_EQ(found[1]["settings"].size(), 1u);
}

// The regulator found, then the adapter pulled out (the simulator hangs up and its link goes):
// the scan says the line was lost and exits 3, and opens nothing else for the next setting.
TEST(ScanLostLine, EndsAsLostNotAsAFinishedScan) {
    // The hang-up count below is 1 request to address 1, 1 for address 2's model and 4 for its
    // options: 6 answered or timed out, so the line drops at the seventh, to address 3.
    testing::InProcessLine line{{{DeviceModel::KAV40, 0, 2}}, 3};
    ASSERT_TRUE(line.started()) << line.error();
    // Address 1 silent, address 2's model and four option requests, then address 3.
    line.server().hangUpAfter(6);
    // Two parities are given so that a second setting is still waiting when the line drops.
    const testing::CtlRun run =
        kavctl({"--shared-folder", line.sharedFolder(), "scan", "--port", "3", "--address", "1-5",
                "--speed", "9600", "--parity", "even,none", "--stop-bits", "1", "--timeout", "50"});
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("回線が切断されました\nCOM3 ("), std::string::npos) << run.err;
    // The ordinary summary must be absent, or a partial result would read as a finished scan; the
    // regulator already found is still reported under the lost-line summary.
    EXPECT_EQ(run.out.find("summary: 1 found"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("summary: line lost, 1 found before\n"
                           "  address  2  KAV40  9600 even 1\n    options  0  "),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("trying 9600 none 1"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kav::cli
