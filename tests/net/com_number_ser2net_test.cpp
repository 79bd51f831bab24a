#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "commands/tool_port.h"
#include "link/transactions.h"
#include "support/kavctl_run.h"
#include "support/scripted_messages.h"
#include "support/ser2net_server.h"
#include "support/sim_fixture.h"
#include "tool_state.h"

namespace kav::cli {
namespace {

using model::DeviceModel;
using model::ParityCode;
using testing::CtlRun;
using testing::kavctl;

// A COM number assigned to a network line leads there for every command that takes --port: a
// device that hears only 19200 bit/s with 2 stop bits answers through ser2net's RFC 2217
// accepter once the settings of the command line reached the server's line.
TEST(ComNumberOverSer2net, ReadsThroughTheNetworkLineItsComNumberLeadsTo) {
    testing::InProcessLine line{
        {{DeviceModel::KAV40, 0, 2, ports::LineSetting{19200, ParityCode::none, 2}}}};
    ASSERT_TRUE(line.started()) << line.error();
    testing::Ser2net server(line.server().slavePath());
    ASSERT_TRUE(server.start());
    const std::string folder = line.sharedFolder();

    CtlRun assign = kavctl({"--shared-folder", folder, "ports", "--assign",
                            "5=" + server.rfc2217Url()});
    ASSERT_EQ(assign.exitCode, 0) << assign.err;
    const std::string file = folder + "/set.kav";
    const CtlRun read = kavctl({"--shared-folder", folder, "--port", "5", "--address", "2",
                                "--baud", "19200", "--parity", "none", "--stop-bits", "2", "read",
                                "-o", file});
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    EXPECT_TRUE(std::filesystem::exists(file));

    // The same COM number unassigned leads back to /dev/ttyS4, not to the server.
    ASSERT_EQ(kavctl({"--shared-folder", folder, "ports", "--unassign", "5"}).exitCode, 0);
    const CtlRun local = kavctl({"--shared-folder", folder, "--port", "5", "--address", "2",
                                 "read", "-o", folder + "/other.kav"});
    EXPECT_EQ(local.exitCode, 3);
    EXPECT_NE((local.out + local.err).find("/dev/ttyS4"), std::string::npos) << local.out;
}

// The window's state opens what its COM number leads to: its own port reaches the device that
// hears only 19200/2 through the RFC 2217 accepter, and names the server when nothing listens.
TEST(ComNumberOverSer2net, TheWindowsPortOpensTheNetworkLineOfItsComNumber) {
    testing::InProcessLine line{
        {{DeviceModel::KAV40, 0, 2, ports::LineSetting{19200, ParityCode::none, 2}}}};
    ASSERT_TRUE(line.started()) << line.error();
    testing::Ser2net server(line.server().slavePath());
    ASSERT_TRUE(server.start());
    ASSERT_EQ(kavctl({"--shared-folder", line.sharedFolder(), "ports", "--assign",
                      "5=" + server.rfc2217Url(), "--assign",
                      "6=tcp://127.0.0.1:" + std::to_string(testing::freeLoopbackPort())})
                  .exitCode,
              0);

    ToolState state;
    state.paths.sharedFolder = line.sharedFolder();
    state.settings.port = 5;
    state.settings.baudRate = 19200;
    state.settings.parity = ParityCode::none;
    state.settings.stopBits = 2;
    state.settings.deviceAddress = 2;
    testing::ScriptedMessages messages;
    ASSERT_TRUE(commands::openToolPort(state, messages))
        << (messages.details.empty() ? std::string() : messages.details.back());
    link::LinkSession session(state.port, 2);
    EXPECT_EQ(link::identifyModel(session), link::IdentifyResult::KAV40);
    state.port.closePort();

    state.settings.port = 6;
    EXPECT_FALSE(commands::openToolPort(state, messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "ポートが利用できません");
    EXPECT_EQ(messages.details[0].rfind("COM6 → tcp://127.0.0.1:", 0), 0u) << messages.details[0];
    EXPECT_NE(messages.details[0].find("に接続できません (接続が拒否されました)。"),
              std::string::npos)
        << messages.details[0];
}

// Raw TCP leaves the server's line as it is: the scan asks each address once, says so, and finds
// only the device that hears the server's 9600 bit/s.
TEST(ComNumberOverSer2net, AScanOverRawTcpAsksTheAddressesOnceAtTheServersSetting) {
    testing::InProcessLine line{
        {{DeviceModel::KAV40, 0, 1},
         {DeviceModel::KAV40, 0, 2, ports::LineSetting{19200, ParityCode::none, 2}}}};
    ASSERT_TRUE(line.started()) << line.error();
    testing::Ser2net server(line.server().slavePath());
    ASSERT_TRUE(server.start());
    const CtlRun scan = kavctl({"--shared-folder", line.sharedFolder(), "scan", "--device",
                                server.rawUrl(), "--address", "1,2", "--speed", "9600,19200",
                                "--parity", "none", "--stop-bits", "1,2", "--timeout", "100",
                                "--json"});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_NE(scan.err.find("are fixed on the server: only the addresses are scanned"),
              std::string::npos)
        << scan.err;
    std::size_t tried = 0;
    for (std::size_t at = 0; (at = scan.err.find("\ntrying ", at)) != std::string::npos; ++at) {
        ++tried;
    }
    EXPECT_EQ(tried, 1u) << scan.err;
    const nlohmann::json doc = nlohmann::json::parse(scan.out);
    ASSERT_EQ(doc["found"].size(), 1u) << scan.out;
    EXPECT_EQ(doc["found"][0]["address"], 1);
}

}  // namespace
}  // namespace kav::cli
