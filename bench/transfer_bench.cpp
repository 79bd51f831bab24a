// Whole-set transfers against the simulator at the shortest reply timeout, measured against
// their floor: the waits before the rows plus one reply timeout per exchange.
//   transfer_bench [read|write]   (both when no argument is given)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/support/sim_fixture.h"
#include "sent_frames.h"
#include "link/comm_log.h"
#include "link/serial_port.h"
#include "model/catalogue.h"
#include "transfer/read_sequence.h"
#include "transfer/write_sequence.h"

namespace {

using kav::model::DeviceModel;

class QuietView : public kav::transfer::TransferView {
public:
    void setMessageText(const std::string&) override {}
    void setProgress(int) override {}
    void showMessageBox(const std::string& text) override {
        std::printf("  message: %s\n", text.c_str());
    }
};

bool measure(const char* what, DeviceModel model, std::uint16_t options, bool write,
             int rowWaitMs) {
    kav::testing::InProcessSim sim(model, options);
    if (!sim.started()) {
        std::printf("%s: simulator did not start: %s\n", what, sim.error().c_str());
        return false;
    }
    kav::model::CommSettings settings;
    settings.timeoutMs = 50;
    kav::link::SerialPort port;
    if (port.openPort(settings, sim.sharedFolder()) != kav::link::PortOpenResult::opened) {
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
    const int count = write ? kav::transfer::writeAllParameters(ctx, view)
                            : kav::transfer::readAllParameters(ctx, view);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    port.closePort();

    const double measuredMs = std::chrono::duration<double, std::milli>(elapsed).count();
    const int rowsWithTerminator = static_cast<int>(kav::model::catalogueFor(model).size());
    const int exchanges = sentFrames(log.text());
    const double floorMs = rowsWithTerminator * rowWaitMs + exchanges * settings.timeoutMs;
    std::printf(
        "%s: %d rows, %d exchanges, measured %.0f ms, floor %.0f ms "
        "(%d x %d ms + %d x %d ms), ratio %.3f (goal <= 1.05)\n",
        what, count, exchanges, measuredMs, floorMs, rowsWithTerminator, rowWaitMs, exchanges,
        settings.timeoutMs, measuredMs / floorMs);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool all = argc < 2;
    bool ok = true;
    if (all || std::strcmp(argv[1], "read") == 0) {
        ok &= measure("KAV40 read, all options", DeviceModel::KAV40, 15, false, 100);
    }
    if (all || std::strcmp(argv[1], "write") == 0) {
        ok &= measure("KAV30E write, current detection", DeviceModel::KAV30E, 1, true, 1000);
    }
    return ok ? 0 : 1;
}
