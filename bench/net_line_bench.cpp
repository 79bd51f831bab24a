// A regulator behind ser2net on the loopback, beside the same over the plain pseudo-terminal:
// - latency: one read request and its reply (sent to the reply's CR), many times; what the
//   TCP hop adds to each exchange, which the reply timeout (counted from the request) covers;
// - read: a KAV40's whole-set read at each reply timeout against its floor (read_floor.h), the
//   open timed apart (over RFC 2217 it includes the server's four confirmations; over raw TCP
//   the wait for a server turning the client away).
//
//   net_line_bench [latency|read]   (both when no argument is given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/ser2net_server.h"
#include "../tests/support/sim_fixture.h"
#include "link/comm_log.h"
#include "link/frame_codec.h"
#include "link/serial_port.h"
#include "model/catalogue.h"
#include "netline/line_port.h"
#include "read_floor.h"
#include "quiet_view.h"
#include "sent_frames.h"
#include "transfer/read_sequence.h"

namespace {

using kav::model::DeviceModel;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The three ways to the same simulated line.
struct Way {
    const char* name;
    std::string device;  // the pty's path, or a URL
};

std::vector<Way> waysTo(const kav::testing::Ser2net& server, const std::string& pty) {
    return {{"pty", pty}, {"tcp", server.rawUrl()}, {"rfc2217", server.rfc2217Url()}};
}

bool measureLatency(const Way& way, int exchanges) {
    kav::netline::LinePort port;
    kav::model::CommSettings settings;
    settings.timeoutMs = 200;
    if (port.openDevice(way.device, settings) != kav::link::PortOpenResult::opened) {
        std::printf("%s: did not open\n", way.name);
        return false;
    }
    const kav::link::RequestFrame request = kav::link::buildReadRequest(1, 1, 0x0110, 1);
    std::vector<double> took;
    for (int i = 0; i < exchanges; ++i) {
        std::uint8_t reply[kav::link::maxReplyLength];
        const auto sent = Clock::now();
        port.sendFrame(request.bytes.data(), request.length);
        const std::size_t got = port.receiveUntil(reply, sizeof reply, sent + port.replyTimeout());
        const auto done = Clock::now();
        if (got == 0 || reply[got - 1] != 0x0D) {
            std::printf("%s: exchange %d got no whole reply\n", way.name, i);
            return false;
        }
        took.push_back(ms(done - sent));
        // The spacing the tool keeps between requests.
        std::this_thread::sleep_until(sent + std::chrono::milliseconds(50));
    }
    port.closePort();
    std::sort(took.begin(), took.end());
    double sum = 0;
    for (double t : took) sum += t;
    std::printf(
        "  %-8s request to reply: %zu exchanges, mean %.2f ms, median %.2f, p99 %.2f, max %.2f ms\n",
        way.name, took.size(), sum / static_cast<double>(took.size()), took[took.size() / 2],
        took[took.size() * 99 / 100], took.back());
    return true;
}

bool measureRead(const Way& way, int timeoutMs) {
    constexpr int rowWaitMs = 100;
    kav::netline::LinePort port;
    kav::model::CommSettings settings;
    settings.timeoutMs = timeoutMs;
    const auto opening = Clock::now();
    if (port.openDevice(way.device, settings) != kav::link::PortOpenResult::opened) {
        std::printf("%s: did not open\n", way.name);
        return false;
    }
    const double openMs = ms(Clock::now() - opening);
    kav::link::CommLog log;
    kav::model::ParameterValues values;
    DeviceModel currentModel = DeviceModel::KAV40;
    kav::model::resetToDefaults(values, currentModel);
    values.optionFlags = 15;
    values.controlInputRange = 0;  // the simulated KAV40 has a current input
    kav::transfer::TransferContext ctx{port, log, settings.deviceAddress, values, currentModel};
    QuietView view;
    const auto start = Clock::now();
    const kav::transfer::TransferResult result = kav::transfer::readAllParameters(ctx, view);
    const double measuredMs = ms(Clock::now() - start);
    port.closePort();

    const int rowsWithTerminator =
        static_cast<int>(kav::model::catalogueFor(DeviceModel::KAV40).size());
    const int exchanges = sentFrames(log.text());
    const double floorMs = kav::bench::pacedFloorMs(rowsWithTerminator, rowWaitMs, exchanges,
                                                    result.tally.rowsExchanged);
    std::printf(
        "  %-8s at %3d ms: %d rows, %d exchanges, measured %.0f ms, floor %.0f ms, ratio %.3f "
        "(goal <= 1.05); open %.1f ms\n",
        way.name, timeoutMs, result.rowsTransferred(), exchanges, measuredMs, floorMs,
        measuredMs / floorMs, openMs);
    return result.rowsTransferred() > 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool all = argc < 2;
    kav::testing::InProcessSim sim(DeviceModel::KAV40, 15);
    if (!sim.started()) {
        std::printf("simulator did not start: %s\n", sim.error().c_str());
        return 1;
    }
    const std::string pty = sim.server().slavePath();
    kav::testing::Ser2net server(pty);
    if (!server.start()) {
        std::printf("ser2net did not start\n");
        return 1;
    }
    bool ok = true;
    if (all || std::strcmp(argv[1], "latency") == 0) {
        std::printf("latency, KAV40 register 0110, one request every 50 ms:\n");
        for (const Way& way : waysTo(server, pty)) {
            kav::testing::Ser2net::letTheDeviceGo();
            ok &= measureLatency(way, 400);
        }
    }
    if (all || std::strcmp(argv[1], "read") == 0) {
        std::printf("KAV40 read, all options:\n");
        for (const int timeoutMs : {50, 100, 200}) {
            for (const Way& way : waysTo(server, pty)) {
                kav::testing::Ser2net::letTheDeviceGo();
                ok &= measureRead(way, timeoutMs);
            }
        }
    }
    server.stop();
    return ok ? 0 : 1;
}
