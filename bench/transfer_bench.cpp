// Whole-set transfers against the simulator at each reply timeout (50, 100, 200 ms), measured
// against their floor: one row wait per catalogue row (the device's pause after the reply
// before each row's request, spent listening, the terminator's after the last row) plus the
// 50 ms between the requests before the rows, of which the first row's wait covers the last
// (the simulator's reply takes under a millisecond). The old floor, when every exchange waited
// out its timeout, is printed beside it.
// A line of three regulators verified by kavctl on one opening of the port is measured against
// three times the read floor.
//   transfer_bench [read|write|line]   (all when no argument is given)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/support/kavctl_run.h"
#include "../tests/support/sim_fixture.h"
#include "link/comm_log.h"
#include "link/serial_port.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "read_floor.h"
#include "quiet_view.h"
#include "sent_frames.h"
#include "transfer/read_sequence.h"
#include "transfer/write_sequence.h"

namespace {

using kav::model::DeviceModel;

using kav::bench::pacedFloorMs;
using kav::bench::requestSpacingMs;

bool measure(const char* what, DeviceModel model, std::uint16_t options, bool write, int rowWaitMs,
             int timeoutMs) {
    kav::testing::InProcessSim sim(model, options);
    if (!sim.started()) {
        std::printf("%s: simulator did not start: %s\n", what, sim.error().c_str());
        return false;
    }
    kav::model::CommSettings settings;
    settings.timeoutMs = timeoutMs;
    kav::link::SerialPort port;
    if (!port.openPort(settings, sim.sharedFolder()).opened()) {
        std::printf("%s: port did not open\n", what);
        return false;
    }
    kav::link::CommLog log;
    kav::model::ParameterValues values;
    DeviceModel currentModel = model;
    kav::model::resetToDefaults(values, model);
    if (model == DeviceModel::KAV40) {
        values.optionFlags = options;
        values.controlInputRange = 0;  // the simulated KAV40 has a current input
    } else {
        values.currentDetectOption = options;
    }
    kav::transfer::TransferContext ctx{port, log, settings.deviceAddress, values, currentModel};
    QuietView view;

    const auto start = std::chrono::steady_clock::now();
    const kav::transfer::TransferResult result = write
                                                     ? kav::transfer::writeAllParameters(ctx, view)
                                                     : kav::transfer::readAllParameters(ctx, view);
    const int count = result.rowsTransferred();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    port.closePort();

    const double measuredMs = std::chrono::duration<double, std::milli>(elapsed).count();
    const int rowsWithTerminator = static_cast<int>(kav::model::catalogueFor(model).size());
    const int exchanges = sentFrames(log.text());
    const int exchangesBeforeRows = exchanges - result.tally.rowsExchanged;
    const double floorMs =
        pacedFloorMs(rowsWithTerminator, rowWaitMs, exchanges, result.tally.rowsExchanged);
    const double oldFloorMs = rowsWithTerminator * rowWaitMs + exchanges * timeoutMs;
    std::printf(
        "%s at %d ms: %d rows, %d exchanges, measured %.0f ms, floor %.0f ms "
        "(%d x %d ms + %d x %d ms), ratio %.3f (goal <= 1.05); old floor %.0f ms "
        "(%d x %d ms timeouts), ratio %.3f\n",
        what, timeoutMs, count, exchanges, measuredMs, floorMs, rowsWithTerminator, rowWaitMs,
        exchangesBeforeRows - 1, requestSpacingMs, measuredMs / floorMs, oldFloorMs, exchanges,
        timeoutMs, measuredMs / oldFloorMs);
    return true;
}

// kavctl verify --address 1-3 against three KAV40s with all options, each holding the file's set.
bool measureLine() {
    constexpr int devices = 3;
    constexpr int rowWaitMs = 100;
    constexpr int timeoutMs = 50;
    kav::testing::InProcessLine line(
        {{DeviceModel::KAV40, 15, 1}, {DeviceModel::KAV40, 15, 2}, {DeviceModel::KAV40, 15, 3}});
    if (!line.started()) {
        std::printf("line: simulator did not start: %s\n", line.error().c_str());
        return false;
    }
    const std::string folder = line.sharedFolder();
    kav::model::ParameterValues values;
    kav::model::resetToDefaults(values, DeviceModel::KAV40);
    values.optionFlags = 15;
    if (!kav::model::writeParameterFile(folder + "/line.kav", values, DeviceModel::KAV40)) {
        std::printf("line: cannot write the parameter file\n");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const kav::testing::CtlRun run = kav::testing::kavctl(
        {"--shared-folder", folder, "--timeout", std::to_string(timeoutMs), "--address", "1-3",
         "--comlog", folder + "/log-{addr}.txt", "verify", folder + "/line.kav"});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (run.exitCode != 0) {
        std::printf("line: verify gave %d\n%s%s", run.exitCode, run.out.c_str(), run.err.c_str());
        return false;
    }

    // The read floor of one device, from the frames its verify sent (the same as a read's).
    const int exchanges = sentFrames(kav::testing::readText(folder + "/log-1.txt"));
    const int rowsWithTerminator =
        static_cast<int>(kav::model::catalogueFor(DeviceModel::KAV40).size());
    // With all options every row is read.
    const int rowExchanges = rowsWithTerminator - 1;
    const double readFloorMs = pacedFloorMs(rowsWithTerminator, rowWaitMs, exchanges, rowExchanges);
    const double measuredMs = std::chrono::duration<double, std::milli>(elapsed).count();
    std::printf(
        "3 x KAV40 verify on one line: measured %.0f ms, 3 x read floor %.0f ms "
        "(floor %d x %d ms + %d x %d ms), ratio %.3f (goal <= 1.05)\n",
        measuredMs, devices * readFloorMs, rowsWithTerminator, rowWaitMs,
        exchanges - rowExchanges - 1, requestSpacingMs, measuredMs / (devices * readFloorMs));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool all = argc < 2;
    bool ok = true;
    for (const int timeoutMs : {50, 100, 200}) {
        if (all || std::strcmp(argv[1], "read") == 0) {
            ok &= measure("KAV40 read, all options", DeviceModel::KAV40, 15, false, 100, timeoutMs);
        }
        if (all || std::strcmp(argv[1], "write") == 0) {
            ok &= measure("KAV30E write, current detection", DeviceModel::KAV30E, 1, true, 1000,
                          timeoutMs);
        }
    }
    if (all || std::strcmp(argv[1], "line") == 0) ok &= measureLine();
    return ok ? 0 : 1;
}
