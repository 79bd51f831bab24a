#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/kavctl.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "support/simulated_port.h"

// A regulator whose adapter is pulled out at some point of a whole read or write, through
// kavctl on a simulated line that goes dead: the run ends without hanging, says it failed, and
// saves no partial set. (The main window's unplug tests run the same over a pty.)
namespace kav::cli {
namespace {

using model::DeviceModel;

struct UnplugCase {
    const char* name;
    const char* command;    // "read" or "write"
    int answeredRequests;   // the line hangs up at the request after these
    std::string result;     // the last line kavctl prints
    std::string complaint;  // kavctl's own line on stderr, or empty
};

void PrintTo(const UnplugCase& c, std::ostream* os) { *os << c.name; }

class KavctlUnplug : public ::testing::TestWithParam<UnplugCase> {};

// A KAV40 with all options: a read asks 0110, the four option registers and 27 rows; a write
// asks 0110, the options, 0112 and 0113, then writes three fixed values and 27 rows.
TEST_P(KavctlUnplug, EndsPromptlyReportsTheFailureAndSavesNoPartialSet) {
    const UnplugCase& c = GetParam();
    kav::testing::SimulatedDevice sim(DeviceModel::KAV40, 15);
    sim.hangUpAfter(c.answeredRequests);
    const std::string kav = sim.sharedFolder() + "/set.kav";
    std::vector<std::string> args = {"--shared-folder", sim.sharedFolder(), "--timeout", "50"};
    if (std::string(c.command) == "read") {
        args.insert(args.end(), {"read", "-o", kav});
    } else {
        model::ParameterValues set;
        model::resetToDefaults(set, DeviceModel::KAV40);
        set.optionFlags = 15;
        set.controlInputRange = 1;  // the simulated KAV40 has a current input
        ASSERT_TRUE(model::writeParameterFile(kav, set, DeviceModel::KAV40));
        args.insert(args.end(), {"write", kav});
    }

    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = runKavctl(args, out, err, sim.port(), {}, sim.port().line.waitOnLine());

    EXPECT_EQ(exitCode, exitTransferFailed) << err.str();
    const std::string printed = out.str();
    EXPECT_GE(printed.size(), c.result.size() + 1);
    EXPECT_EQ(printed.substr(printed.size() - c.result.size() - 1), c.result + "\n") << printed;
    if (c.complaint.empty()) {
        EXPECT_EQ(err.str(), "");
    } else {
        EXPECT_EQ(err.str().substr(0, c.complaint.size()), c.complaint) << err.str();
    }
    if (std::string(c.command) == "read") {
        EXPECT_FALSE(std::filesystem::exists(kav));
    }
    EXPECT_TRUE(std::filesystem::exists(sim.sharedFolder() + "/comlog.txt"));
    // On the line's clock: 28 waits of 100 ms and one 50 ms timeout for each of at most 37
    // exchanges, with room for the pacing between requests. A run that kept asking a dead
    // line would exceed it.
    EXPECT_LT(sim.port().line.elapsed(), std::chrono::milliseconds(2800 + 37 * 50 + 1500));
}

INSTANTIATE_TEST_SUITE_P(
    Points, KavctlUnplug,
    ::testing::Values(
        // An incomplete read never prints the text of one that went through: the failure text
        // and, as the window says it, what was not read.
        // The KAV40 answered the model request: its failure is not a silent device's.
        UnplugCase{"ReadAfterIdentification", "read", 1,
                   "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗\n回線が切断されました (22 個のﾊﾟﾗﾒｰﾀを読み出せませんでした)",
                   "kavctl: the option registers got no normal reply\n"
                   "kavctl: 21 of 21 rows got no normal reply\n"},
        UnplugCase{"ReadInsideTheOptionQuery", "read", 3,
                   "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗\n回線が切断されました (22 個のﾊﾟﾗﾒｰﾀを読み出せませんでした)",
                   "kavctl: the option registers got no normal reply\n"},
        UnplugCase{"ReadHalfWayThroughTheRows", "read", 18,
                   "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗\n回線が切断されました (14 個のﾊﾟﾗﾒｰﾀを読み出せませんでした)",
                   "kavctl: 14 of 27 rows got no normal reply\n"},
        UnplugCase{"ReadBeforeTheLastRow", "read", 31,
                   "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗\n1 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: 電源瞬停 (013F)",
                   "kavctl: 1 of 27 rows got no normal reply\n"},
        UnplugCase{"WriteInsideTheOptionQuery", "write", 2,
                   "\n\n画面の設定を確認してください\nKAV40 ﾊﾟﾗﾒｰﾀ書込み失敗",
                   "kavctl: the option registers got no normal reply\n"},
        UnplugCase{"WriteAfterTheChecks", "write", 7, "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗",
                   "kavctl: 27 of 27 rows got no normal reply\n"},
        UnplugCase{"WriteHalfWayThroughTheRows", "write", 20, "--- KAV40 ﾊﾟﾗﾒｰﾀ書込み終了 ---",
                   "kavctl: 17 of 27 rows got no normal reply\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kav::cli
