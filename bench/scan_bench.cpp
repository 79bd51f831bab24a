// The bus scan of a line with three regulators at different addresses and line settings:
// 99 addresses x 12 line settings at the 50 ms reply timeout, against its floor: one reply
// timeout per silent address, plus the found regulators' own exchanges (each measured alone)
// and the rests after their replies.
#include <chrono>
#include <cstdio>
#include <thread>

#include "../tests/support/sim_fixture.h"
#include "link/serial_port.h"
#include "ports/bus_scan.h"
#include "ports/serial_scan_line.h"

namespace {

using Clock = std::chrono::steady_clock;
using kav::model::DeviceModel;
using kav::model::ParityCode;
namespace ports = kav::ports;

// Ignores what the scan reports and never asks it to stop, so the timed run holds no printing and
// is not cut short from here.
class QuietScanView : public ports::ScanView {
public:
    void settingStarted(const ports::LineSetting&) override {}
    void progress(int, int) override {}
    void found(std::size_t, const ports::FoundRegulator&) override {}
    bool stopRequested() override { return false; }
};

double secondsOf(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Handed to runScan as its way to pause. It really sleeps, so pauses taken through it count in the
// measured time.
void sleepFor(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

}  // namespace

int main() {
    kav::testing::InProcessLine line{
        {{DeviceModel::KAV30E, 1, 7, ports::LineSetting{19200, ParityCode::odd, 1}},
         {DeviceModel::KAV40, 9, 42, ports::LineSetting{9600, ParityCode::none, 2}},
         {DeviceModel::KAV30, 0, 88, ports::LineSetting{19200, ParityCode::even, 2}}},
        3};
    if (!line.started()) {
        std::printf("simulator did not start: %s\n", line.error().c_str());
        return 1;
    }
    kav::model::CommSettings settings;
    settings.port = 3;
    kav::link::SerialPort port;
    ports::SerialScanLine scanLine(port, settings, line.sharedFolder());
    QuietScanView view;

    const ports::ScanPlan plan = ports::planScan(ports::ScanRequest{}, settings);
    // The clock starts once the plan is built, so planning is not part of the scan's time.
    const auto start = Clock::now();
    const ports::ScanResult result = ports::runScan(plan, scanLine, view, sleepFor);
    const double scan = secondsOf(Clock::now() - start);

    // Each answer's exchanges alone, at its line setting and address.
    double found = 0;
    // Counts pairs of address and line setting, not regulators: one that answered at two settings
    // adds two.
    int answers = 0;
    for (const ports::FoundRegulator& hit : result.regulators) {
        for (const ports::LineSetting& line : hit.lines) {
            // A plan of one setting and one address, with the full scan's timeout, times a single
            // answer over the same scan line.
            ports::ScanPlan one;
            one.settings = {line};
            one.addresses = {hit.address};
            one.timeoutMs = plan.timeoutMs;
            const auto t = Clock::now();
            ports::runScan(one, scanLine, view, sleepFor);
            found += secondsOf(Clock::now() - t);
            ++answers;
        }
    }
    // Every step that gave no answer costs a whole timeout. With 99 x 12 = 1188 steps and 3
    // answers, 1185 are silent, which at 50 ms makes 59.25 s of the floor.
    const int silent = plan.steps() - answers;
    const double rests = secondsOf(ports::scanRestAfterReply) * answers;
    const double floor = silent * plan.timeoutMs / 1000.0 + found + rests;

    std::printf("scan of %d addresses x %zu line settings, %zu found:\n",
                static_cast<int>(plan.addresses.size()), plan.settings.size(),
                result.regulators.size());
    for (const ports::FoundRegulator& hit : result.regulators) {
        // Only the first line setting of a hit is shown, even if it has more. The temporary
        // strings behind c_str() live until printf returns.
        std::printf("  address %2d  %s  %s\n", hit.address,
                    hit.model ? std::string(kav::model::modelName(*hit.model)).c_str() : "unknown",
                    ports::describe(hit.lines.front()).c_str());
    }
    std::printf(
        "  scan %.3f s, floor %.3f s (%d silent x %d ms + found %.3f s + rests %.3f s), "
        "ratio %.3f\n",
        scan, floor, silent, plan.timeoutMs, found, rests, scan / floor);
    // The exit code depends only on how many regulators were found. A poor ratio is printed but
    // does not fail the run.
    return result.regulators.size() == 3 ? 0 : 1;
}
