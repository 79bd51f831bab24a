#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "netline/line_port.h"
#include "support/kavctl_run.h"
#include "support/rfc2217_stub.h"
#include "support/ser2net_server.h"
#include "support/sim_fixture.h"

namespace kav::cli {
namespace {

using model::DeviceModel;
using model::ParityCode;
using namespace std::chrono_literals;
using testing::CtlRun;
using testing::kavctl;

// No test here may reach a name server: before anything resolves, the resolver is told to make
// no attempt, so a name not in the hosts file fails on this machine.
const bool resolverMakesNoAttempt = ::setenv("RES_OPTIONS", "attempts:0", 1) == 0;

// Why a name not in the hosts file could still go off the machine: a hosts source in
// nsswitch.conf other than the files and the (silenced) name servers. Empty when none.
std::string hostSourcesLeavingTheMachine() {
    if (!resolverMakesNoAttempt) return "RES_OPTIONS could not be set";
    std::ifstream nsswitch("/etc/nsswitch.conf");
    for (std::string line; std::getline(nsswitch, line);) {
        if (line.rfind("hosts:", 0) != 0) continue;
        std::istringstream sources(line.substr(6));
        for (std::string source; sources >> source;) {
            if (source.front() == '[') continue;
            if (source != "files" && source != "dns") return "hosts source \"" + source + "\"";
        }
    }
    return {};
}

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

TEST_F(Ser2netLine, ReadsWritesAndVerifiesThroughEachKind) {
    for (const std::string& url : {server->rfc2217Url(), server->rawUrl()}) {
        SCOPED_TRACE(url);
        testing::Ser2net::letTheDeviceGo();
        const std::string file = folder + "/set.kav";
        std::filesystem::remove(file);
        CtlRun read = run({"--device", url, "--address", "1", "--parity", "none", "read", "-o", file});
        ASSERT_EQ(read.exitCode, 0) << read.err << read.out;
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
    testing::Ser2net::letTheDeviceGo();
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

// A failed open in kavctl's words: exit 3 and the reason, for read on stdout and for scan in
// the JSON document's `error`.
void expectNotOpened(const std::function<CtlRun(std::vector<std::string>)>& run,
                     const std::string& url, const std::string& said, const std::string& folder) {
    const CtlRun read = run({"--device", url, "read", "-o", folder + "/x.kav"});
    EXPECT_EQ(read.exitCode, 3);
    EXPECT_NE(read.out.find(said), std::string::npos) << read.out << read.err;
    const CtlRun scan = run({"scan", "--device", url, "--json"});
    EXPECT_EQ(scan.exitCode, 3);
    const nlohmann::json doc = nlohmann::json::parse(scan.out);
    EXPECT_EQ(doc["exitCode"], 3);
    EXPECT_NE(doc["error"].get<std::string>().find(said), std::string::npos) << scan.out;
}

int nobodyListening() {
    static const int port = testing::freeLoopbackPort();
    return port;
}

struct Failure {
    const char* name;
    std::string (*url)(const testing::Ser2net&);
    const char* said;
    // Another client holds this accepter meanwhile.
    int (*heldPort)(const testing::Ser2net&) = nullptr;
};

TEST_F(Ser2netLine, ALineThatDoesNotOpenIsExitThreeSayingWhy) {
    const Failure cases[] = {
        {"refused",
         [](const testing::Ser2net&) { return "tcp://127.0.0.1:" + std::to_string(nobodyListening()); },
         "に接続できません (接続が拒否されました)"},
        // A raw server never takes up the Telnet negotiation: no answer within the bound.
        {"no negotiation", [](const testing::Ser2net& s) { return s.rfc2217AtRawUrl(); },
         "から応答がありません"},
        // ser2net takes the connection, says "Port already in use" and closes it.
        {"raw in use", [](const testing::Ser2net& s) { return s.rawUrl(); },
         "は他のｸﾗｲｱﾝﾄが使用中です", [](const testing::Ser2net& s) { return s.rawPort(); }},
        {"rfc2217 in use", [](const testing::Ser2net& s) { return s.rfc2217Url(); },
         "は他のｸﾗｲｱﾝﾄが使用中です", [](const testing::Ser2net& s) { return s.rfc2217Port(); }},
        // The device held through the other accepter: "Port's device already in use".
        {"device in use", [](const testing::Ser2net& s) { return s.rfc2217Url(); },
         "は他のｸﾗｲｱﾝﾄが使用中です", [](const testing::Ser2net& s) { return s.rawPort(); }},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<testing::LoopbackClient> holder;
        if (c.heldPort) {
            holder.emplace(c.heldPort(*server));
            ASSERT_TRUE(holder->connected());
            std::this_thread::sleep_for(100ms);  // until ser2net has given it the line
        }
        expectNotOpened([this](std::vector<std::string> a) { return run(std::move(a)); },
                        c.url(*server), c.said, folder);
        holder.reset();
        testing::Ser2net::letTheDeviceGo();
    }
}

TEST_F(Ser2netLine, AHostNameWithoutAnAddressIsSaid) {
    const std::string leaving = hostSourcesLeavingTheMachine();
    if (!leaving.empty()) GTEST_SKIP() << "a name lookup could leave the machine: " << leaving;
    // .invalid is never a host; with no name server asked it fails in the hosts file.
    expectNotOpened([this](std::vector<std::string> a) { return run(std::move(a)); },
                    "rfc2217://no-such-server.invalid:4000",
                    "ﾎｽﾄ no-such-server.invalid が見つかりません。", folder);
}

// A server that answers another speed than the one asked for has not set the line: the read
// does not go on over it. The same server answering what was asked opens.
TEST(Rfc2217Settings, AServerThatAnswersAnotherSpeedIsALineNotSetUp) {
    testing::TempFolder folder;
    for (const bool anotherSpeed : {false, true}) {
        SCOPED_TRACE(anotherSpeed ? "another speed" : "the speed asked for");
        testing::Rfc2217Stub server(anotherSpeed);
        const CtlRun read = kavctl({"--shared-folder", folder.path(), "--device", server.url(),
                                    "--timeout", "50", "read", "-o", folder.path() + "/x.kav"});
        if (!anotherSpeed) {
            // Opened: nothing behind the stub answers.
            EXPECT_EQ(read.exitCode, 1) << read.out << read.err;
            EXPECT_NE(read.out.find("no known model answered"), std::string::npos) << read.out;
            continue;
        }
        EXPECT_EQ(read.exitCode, 3);
        EXPECT_NE(read.out.find("SYS ERR: Port setup failed\n" + server.url() + "\n127.0.0.1:"),
                  std::string::npos)
            << read.out;
        EXPECT_NE(read.out.find("が回線の設定 (通信速度、ﾊﾟﾘﾃｨ、ｽﾄｯﾌﾟﾋﾞｯﾄ) を確認しませんでした。"),
                  std::string::npos)
            << read.out;
    }
}

TEST(NetworkLineUrl, AMalformedOneIsAUsageErrorWithTheParsersReason) {
    const struct {
        const char* url;
        const char* reason;
    } cases[] = {
        {"tcp://127.0.0.1:0", "the port 0 is not from 1 to 65535"},
        {"rfc2217://127.0.0.1", "the port is missing after the host"},
        {"telnet://127.0.0.1:2000", "unknown kind of network line \"telnet\""},
        {"tcp://[::1:2000", "the IPv6 address has no closing ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        for (const char* command : {"read", "scan", "monitor"}) {
            const CtlRun run = kavctl({command, "--device", c.url});
            EXPECT_EQ(run.exitCode, 2) << command;
            EXPECT_NE(run.err.find(std::string("kavctl: --device \"") + c.url + "\": " + c.reason),
                      std::string::npos)
                << run.err;
        }
    }
}

// A transfer cut by the server going away is a lost line, never a success.
TEST_F(Ser2netLine, AServerStoppedMidReadIsALostLine) {
    for (const std::string& url : {server->rfc2217Url(), server->rawUrl()}) {
        SCOPED_TRACE(url);
        const std::string file = folder + "/cut.kav";
        std::filesystem::remove(file);
        CtlRun read{};
        std::thread reading([&] {
            read = run({"--device", url, "--parity", "none", "read", "-o", file});
        });
        std::this_thread::sleep_for(1s);  // the read takes some 3 s
        server->stop();
        reading.join();
        EXPECT_EQ(read.exitCode, 1);
        EXPECT_NE(read.out.find("回線が切断されました"), std::string::npos) << read.out << read.err;
        EXPECT_FALSE(std::filesystem::exists(file));
        ASSERT_TRUE(server->start());
    }
}

// ser2net stopped under the monitor and started again: the gap is recorded as not answering
// and the monitoring goes on.
TEST_F(Ser2netLine, TheMonitorOutlivesAServerRestartAndRecordsTheGap) {
    const std::string record = folder + "/rec.csv";
    const std::string url = server->rfc2217Url();
    CtlRun monitor{};
    std::thread monitoring([&] {
        monitor = run({"monitor", "--device", url, "--address", "1", "--parity", "none", "--json",
                       "--record", record, "--interval", "1", "--duration", "11s"});
    });
    std::this_thread::sleep_for(4s);  // a whole cycle of the twelve rows
    server->stop();
    std::this_thread::sleep_for(1s);
    const bool restarted = server->start();
    monitoring.join();
    ASSERT_TRUE(restarted);
    EXPECT_EQ(monitor.exitCode, 0) << monitor.err;
    EXPECT_NE(monitor.err.find("line lost on " + url), std::string::npos) << monitor.err;
    EXPECT_NE(monitor.err.find("line back on " + url), std::string::npos) << monitor.err;

    std::vector<std::string> events;  // answering true/false, and the line's lost/back
    std::istringstream lines(monitor.out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json doc = nlohmann::json::parse(line);
        const std::string event = doc.contains("answering") ? (doc["answering"] ? "true" : "false")
                                                            : doc.value("line", std::string("?"));
        if (events.empty() || events.back() != event) events.push_back(event);
    }
    const std::vector<std::string> expected{"true", "lost", "back", "true"};
    EXPECT_NE(std::search(events.begin(), events.end(), expected.begin(), expected.end()),
              events.end())
        << monitor.out;

    std::ifstream in(record);
    std::vector<std::string> answering;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("time,", 0) == 0) continue;
        // The first flag of the line is `answering`: the fields before it are no flags.
        const std::string flag = line.find(",true,") < line.find(",false,") ? "true" : "false";
        if (answering.empty() || answering.back() != flag) answering.push_back(flag);
    }
    const std::vector<std::string> gap{"true", "false", "true"};
    EXPECT_NE(std::search(answering.begin(), answering.end(), gap.begin(), gap.end()),
              answering.end())
        << testing::readText(record);
}

// The server going away under an open line is a lost line at the port.
TEST_F(Ser2netLine, AServerStoppedUnderAnOpenLineIsALostLine) {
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
