#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "link/serial_port.h"
#include "support/sim_fixture.h"

namespace kav::sim {
namespace {

using model::DeviceModel;
using testing::InProcessSim;
using testing::SubprocessSim;
using testing::TempFolder;

std::string readRequest(const std::string& reg) {
    // A hex escape takes in every hex digit after it, so STX needs a literal of its own ahead of
    // "011R".
    std::string f =
        "\x02"
        "011R" +
        reg + "0\x03";
    unsigned sum = 0;
    // The sum covers STX through ETX. For register 0110 it is 475, which leaves 219 modulo 256, so
    // the frame ends in DB and CR. The cast keeps bytes above 127 from counting as negative.
    for (char c : f) sum += static_cast<unsigned char>(c);
    char check[3];
    std::snprintf(check, sizeof check, "%02X", sum % 256);
    return f + check + "\r";
}

// Sends one request on an open line and collects the reply up to its CR. The wait is a bound
// against a silent simulator, not a measurement.
std::string lineExchange(int fd, const std::string& request) {
    if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        return "write failed";
    }
    std::string reply;
    char buf[64];
    while (reply.empty() || reply.back() != '\r') {
        pollfd p{fd, POLLIN, 0};
        // The five seconds bound each wait, not the whole reply, which may come in pieces. On a
        // timeout the partial reply is returned and fails the caller's comparison.
        if (::poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        reply.append(buf, static_cast<std::size_t>(n));
    }
    return reply;
}

TEST(SimPty, LineIsRawAndAnswersAcrossManyReopens) {
    InProcessSim sim(DeviceModel::KAV40);
    ASSERT_TRUE(sim.started()) << sim.error();
    for (int i = 0; i < 50; ++i) {
        const int fd = ::open(sim.linkPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << "open " << i;
        termios tio{};
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        // Nothing the tool sends may come back as echo, and a CR must stay a CR.
        EXPECT_EQ(tio.c_lflag & (ECHO | ICANON), 0u);
        // With ICRNL the reply's CR would be read as a newline, and lineExchange would wait out
        // its poll for a CR that never comes.
        EXPECT_EQ(tio.c_iflag & (ICRNL | IXON), 0u);
        const std::string reply = lineExchange(fd, readRequest("0110"));
        ::close(fd);
        ASSERT_EQ(reply,
                  "\x02"
                  "011R00,0028\x03"
                  "3F\r")
            << i;
    }
}

TEST(SimPty, NeverReplacesAnExistingPath) {
    TempFolder folder;
    Regulator regulator(DeviceModel::KAV30, 0);
    const std::string file = folder.path() + "/com1";
    std::ofstream(file) << "keep";
    const std::string dangling = folder.path() + "/com2";
    // The target does not exist, so a check that follows links would take this path for free.
    ASSERT_EQ(::symlink("/nonexistent/tty", dangling.c_str()), 0);

    for (const std::string& path : {file, dangling}) {
        PtyServer server(regulator, path);
        EXPECT_FALSE(server.start()) << path;
        EXPECT_NE(server.error(), "");
        server.stop();
    }
    std::ifstream in(file);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
}

TEST(SimPty, StopRemovesItsOwnLinkOnly) {
    TempFolder folder;
    Regulator regulator(DeviceModel::KAV40, 0);
    const std::string path = folder.path() + "/com1";
    {
        PtyServer server(regulator, path);
        ASSERT_TRUE(server.start()) << server.error();
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_EQ(std::filesystem::read_symlink(path), server.slavePath());
        server.stop();
        // symlink_status looks at the link itself; a plain exists(path) would also be false for a
        // leftover link whose terminal is gone.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    }
    {
        // There is no stop() in this block: the destructor has to do the cleanup, and must notice
        // the changed link.
        PtyServer server(regulator, path);
        ASSERT_TRUE(server.start()) << server.error();
        // Someone put their own device there meanwhile: it must survive our exit.
        std::filesystem::remove(path);
        std::filesystem::create_symlink("/dev/null", path);
    }
    EXPECT_EQ(std::filesystem::read_symlink(path), "/dev/null");
}

// Hung up after one answer, the line comes back under the same link on a new pseudo-terminal
// and answers there as before.
TEST(SimPty, AHungUpLineComesBackUnderItsLink) {
    InProcessSim sim(DeviceModel::KAV30);
    ASSERT_TRUE(sim.started()) << sim.error();
    sim.server().hangUpAfter(1);
    sim.server().backAfter(std::chrono::milliseconds(300));
    int fd = ::open(sim.linkPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(lineExchange(fd, readRequest("0119")).substr(0, 12),
              "\x02"
              "011R00,3330");
    EXPECT_EQ(lineExchange(fd, readRequest("0119")), "");  // hung up
    ::close(fd);
    // Until the link is back (a bound against a hang, not a measurement).
    for (int i = 0; i < 500 && ::access(sim.linkPath().c_str(), F_OK) != 0; ++i) ::usleep(10000);
    fd = ::open(sim.linkPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(lineExchange(fd, readRequest("0119")).substr(0, 12),
              "\x02"
              "011R00,3330");
    ::close(fd);
}

// A client killed before it could close leaves the terminal's exclusive flag set; the
// simulator clears it once the client has gone, so the next open is not refused as in use.
TEST(SimPty, TheExclusiveFlagOfAKilledClientIsClearedWhenItGoes) {
    TempFolder folder;
    const std::string link = folder.path() + "/com1";
    SubprocessSim sim(KAVSIM_PATH, {"--model", "KAV30", "--link", link});
    ASSERT_EQ(sim.readyLine(), "kavsim: KAV30 ready on " + link);
    // kavctl monitor holds the port exclusively until it is killed.
    SubprocessSim client(KAVCTL_PATH, {"--shared-folder", folder.path(), "monitor", "--device",
                                       link, "--timeout", "50"});
    ASSERT_GT(client.pid(), 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    link::SerialPort port;
    model::CommSettings settings;
    while (port.openDevice(link, settings) != link::PortOpenResult::inUse &&
           std::chrono::steady_clock::now() < giveUp) {
        port.closePort();
        ::usleep(20000);
    }
    ASSERT_EQ(port.openDevice(link, settings), link::PortOpenResult::inUse);
    ASSERT_EQ(::kill(client.pid(), SIGKILL), 0);
    client.stop();
    link::PortOpenResult result = link::PortOpenResult::inUse;
    while (result == link::PortOpenResult::inUse && std::chrono::steady_clock::now() < giveUp) {
        result = port.openDevice(link, settings);
        if (result == link::PortOpenResult::inUse) ::usleep(20000);
    }
    EXPECT_EQ(result, link::PortOpenResult::opened);
}

TEST(SimPty, ExecutableAnnouncesServesAndCleansUp) {
    TempFolder folder;
    const std::string link = folder.path() + "/com1";
    SubprocessSim sim(KAVSIM_PATH, {"--model", "KAV30E", "--options", "1", "--link", link});
    ASSERT_EQ(sim.readyLine(), "kavsim: KAV30E ready on " + link);
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Twelve characters are STX and the eleven through the value; ETX, check code and CR are not
    // compared.
    EXPECT_EQ(lineExchange(fd, readRequest("0119")).substr(0, 12),
              "\x02"
              "011R00,3045");
    ::close(fd);
    EXPECT_EQ(sim.stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(SimPty, ExecutableRejectsBadArgumentsWithStatus2) {
    TempFolder folder;
    const std::string link = folder.path() + "/com1";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--model", "KAV50", "--link", link},
          std::vector<std::string>{"--model", "KAV40"},
          std::vector<std::string>{"--model", "KAV40", "--link", link, "--fault", "0120=x"}}) {
        SubprocessSim sim(KAVSIM_PATH, args);
        // Bad arguments must end the program before it announces itself, so no ready line comes.
        EXPECT_EQ(sim.readyLine(), "");
        EXPECT_EQ(sim.stop(), 2);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

}  // namespace
}  // namespace kav::sim
