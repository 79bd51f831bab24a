// How long one readRegister exchange against the simulator lasts beyond its reply timeout:
// 50 exchanges at each timeout (50, 100, 200 ms), median and worst overshoot.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "link/comm_log.h"
#include "link/port_texts.h"
#include "link/serial_port.h"
#include "link/transactions.h"
#include "sim/pty_server.h"
#include "sim/regulator.h"

namespace {

constexpr int exchangesPerTimeout = 50;

}  // namespace

int main() {
    using namespace kav;
    // mkdtemp replaces the six X characters in place, so the name must be a writable array and not
    // a pointer to a literal.
    char folder[] = "/tmp/kavbench.XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 1;
    const std::string link = std::string(folder) + "/com1";

    sim::Regulator regulator(model::DeviceModel::KAV40, 15);
    sim::PtyServer server(regulator, link);
    if (!server.start()) {
        std::fprintf(stderr, "simulator: %s\n", server.error().c_str());
        return 1;
    }

    int status = 0;
    std::printf("timeout_ms  median_overshoot_ms  max_overshoot_ms  (%d exchanges each)\n",
                exchangesPerTimeout);
    for (int timeoutMs : {50, 100, 200}) {
        model::CommSettings settings;
        settings.timeoutMs = timeoutMs;
        link::SerialPort port;
        if (const link::PortOpenResult r = port.openDevice(link, settings);
            r != link::PortOpenResult::opened) {
            std::fprintf(stderr, "%s\n", link::portOpenMessageText(r).c_str());
            // Leaving the loop instead of returning lets the simulator stop and the folder be
            // removed below; the exit status still reports the failure.
            status = 1;
            break;
        }
        link::CommLog log;
        link::LinkSession session{port, log, settings.deviceAddress};
        std::vector<double> overshoot;
        int failures = 0;
        for (int i = 0; i < exchangesPerTimeout; ++i) {
            // Emptied before the clock starts, so that clearing the log is not timed and each
            // exchange begins with an empty one.
            log.clear();
            const auto start = std::chrono::steady_clock::now();
            const link::ReadResult r = link::readRegister(session, link::modelNumberRegister);
            const std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - start;
            // The simulated KAV40 answers its model number register with 40. An exchange that
            // fails this test is counted but its time stays in the sample, so the sample always
            // holds exchangesPerTimeout entries.
            if (r.outcome != link::TransactionOutcome::normalReply || r.value != 40) ++failures;
            // At a 50 ms timeout an exchange of 50.8 ms gives 0.8; one that ended before its
            // timeout would give a negative figure.
            overshoot.push_back(elapsed.count() - timeoutMs);
        }
        port.closePort();
        std::sort(overshoot.begin(), overshoot.end());
        // The mean of the two middle entries, indexes 24 and 25 of 50, which is the median only
        // while exchangesPerTimeout is even.
        const double median =
            (overshoot[exchangesPerTimeout / 2 - 1] + overshoot[exchangesPerTimeout / 2]) / 2.0;
        std::printf("%10d  %19.3f  %16.3f", timeoutMs, median, overshoot.back());
        if (failures > 0) std::printf("  (%d exchanges without a good reply)", failures);
        std::printf("\n");
    }
    server.stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
