#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "netline/line_port.h"
#include "support/kavctl_run.h"
#include "support/ser2net_server.h"
#include "support/sim_fixture.h"

namespace kav::cli {
namespace {

using model::DeviceModel;
using model::ParityCode;
using testing::CtlRun;
using testing::kavctl;

// kavsim's line behind a real ser2net: a KAV40 at address 1 that hears any setting, and one at
// address 2 that hears only 19200 bit/s with 2 stop bits. ser2net starts its line at 9600n81,
// so the second answers only when the tool's settings really reached the line over RFC 2217.
class Ser2netLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(line.started()) << line.error();
        server.emplace(line.server().slavePath());
        ASSERT_TRUE(server->start());
    }

    CtlRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--shared-folder", folder});
        return kavctl(args);
    }

    testing::InProcessLine line{{{DeviceModel::KAV40, 0, 1},
                                 {DeviceModel::KAV40, 0, 2, ports::LineSetting{19200, ParityCode::none, 2}}}};
    std::string folder = line.sharedFolder();
    std::optional<testing::Ser2net> server;
};

// Over RFC 2217 the read is proved by OnlyRfc2217SetsTheServersLine.
TEST_F(Ser2netLine, ReadsWritesAndVerifiesThroughRawTcp) {
    for (const std::string& url : {server->rawUrl()}) {
        SCOPED_TRACE(url);
        const std::string file = folder + "/set.kav";
        std::filesystem::remove(file);
        CtlRun read = run({"--device", url, "--address", "1", "--parity", "none", "read", "-o", file});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        EXPECT_GT(std::filesystem::file_size(file), 0u);
        CtlRun write = run({"--device", url, "--address", "1", "--parity", "none", "write", file});
        EXPECT_EQ(write.exitCode, 0) << write.err;
        CtlRun verify = run({"--device", url, "--address", "1", "--parity", "none", "verify", file});
        EXPECT_EQ(verify.exitCode, 0) << verify.err;
    }
}

TEST_F(Ser2netLine, OnlyRfc2217SetsTheServersLine) {
    const std::string file = folder + "/set.kav";
    const std::vector<std::string> at19200{"--address", "2", "--baud", "19200", "--parity", "none",
                                           "--stop-bits", "2", "read", "-o", file};
    std::vector<std::string> args{"--device", server->rfc2217Url()};
    args.insert(args.end(), at19200.begin(), at19200.end());
    CtlRun read = run(args);
    EXPECT_EQ(read.exitCode, 0) << read.err;

    // Raw TCP leaves the server's 9600 bit/s and one stop bit: the device hears noise.
    args = {"--device", server->rawUrl(), "--timeout", "50"};
    args.insert(args.end(), at19200.begin(), at19200.end());
    read = run(args);
    EXPECT_NE(read.exitCode, 0);
    EXPECT_NE((read.out + read.err).find("no known model answered"), std::string::npos)
        << read.out << read.err;
}

TEST_F(Ser2netLine, AScanOverRfc2217FindsTheDeviceAtItsOwnSetting) {
    const CtlRun scan = run({"scan", "--device", server->rfc2217Url(), "--address", "2",
                             "--speed", "9600,19200", "--parity", "none", "--stop-bits", "1,2",
                             "--timeout", "100", "--json"});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    const nlohmann::json doc = nlohmann::json::parse(scan.out);
    ASSERT_EQ(doc["found"].size(), 1u) << scan.out;
    EXPECT_EQ(doc["found"][0]["address"], 2);
    EXPECT_EQ(doc["found"][0]["speed"], 19200);
    EXPECT_EQ(doc["found"][0]["stopBits"], 2);
}

TEST_F(Ser2netLine, TheMonitorPollsThroughTheServer) {
    const CtlRun monitor = run({"monitor", "--device", server->rawUrl(), "--address", "1",
                                "--duration", "6s", "--json"});
    EXPECT_EQ(monitor.exitCode, 0) << monitor.err;
    int answered = 0;
    std::size_t at = 0;
    while ((at = monitor.out.find("\"answering\":true", at)) != std::string::npos) {
        ++answered;
        ++at;
    }
    EXPECT_GE(answered, 2) << monitor.out;
}

struct Failure {
    const char* name;
    std::string (*url)(const testing::Ser2net&);
    const char* said;
};

TEST_F(Ser2netLine, ALineThatDoesNotOpenIsExitThreeSayingWhy) {
    const int nobody = testing::freeLoopbackPort();
    const Failure cases[] = {
        // A raw server never takes up the Telnet negotiation: no answer within the bound.
        {"no negotiation", [](const testing::Ser2net& s) { return s.rfc2217AtRawUrl(); },
         "から応答がありません"},
        {"malformed URL", [](const testing::Ser2net&) { return std::string("tcp://127.0.0.1:0"); },
         "the port 0 is not from 1 to 65535"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.name);
        const CtlRun read = run({"--device", c.url(*server), "read", "-o", folder + "/x.kav"});
        EXPECT_EQ(read.exitCode, 3);
        EXPECT_NE((read.out + read.err).find(c.said), std::string::npos) << read.out << read.err;
    }
    const std::string refusedUrl = "tcp://127.0.0.1:" + std::to_string(nobody);
    const CtlRun refused = run({"--device", refusedUrl, "read", "-o", folder + "/x.kav"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.out.find("接続が拒否されました"), std::string::npos) << refused.out;
    const CtlRun scan = run({"scan", "--device", refusedUrl, "--json"});
    EXPECT_EQ(scan.exitCode, 3);
    EXPECT_NE(nlohmann::json::parse(scan.out)["error"].get<std::string>().find("接続が拒否されました"),
              std::string::npos)
        << scan.out;
}

// The server going away under an open line is a lost line, never a success.
TEST_F(Ser2netLine, AServerStoppedUnderTheMonitorIsALostLine) {
    // Covered by the monitor's own lost-line handling; here the port's fact itself.
    netline::LinePort port;
    model::CommSettings settings;
    ASSERT_EQ(port.openDevice(server->rawUrl(), settings), link::PortOpenResult::opened);
    server->stop();
    std::uint8_t buffer[64];
    EXPECT_EQ(port.receiveReply(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(port.lineLost());
    EXPECT_FALSE(port.sendFrame(buffer, 4));
    EXPECT_NE(port.reopen(), link::PortOpenResult::opened);
}

}  // namespace
}  // namespace kav::cli
