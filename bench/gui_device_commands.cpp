// Read and Write from the desktop tool's main window, offscreen, against the simulator at the
// shortest reply timeout: the whole command (settings answered at once, port, progress dialog
// and worker, log file, form) measured against the protocol's floor, the waits before the rows
// plus one reply timeout per exchange.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <string>

#include "../tests/support/sim_fixture.h"
#include "printed_messages.h"
#include "sent_frames.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/dialog_font.h"
#include "model/catalogue.h"
#include "tool_state.h"

namespace {

using kav::model::DeviceModel;

bool measure(const char* what, DeviceModel model, std::uint16_t options, int command,
             int rowWaitMs) {
    kav::testing::InProcessSim sim(model, options);
    if (!sim.started()) {
        std::printf("%s: simulator did not start: %s\n", what, sim.error().c_str());
        return false;
    }
    kav::ToolState state;
    PrintedMessages messages;
    kav::gui::app::MainWindow window(state, messages, sim.sharedFolder());
    window.setSettingsDialogRunner([&state] {
        state.settings.timeoutMs = 50;
        return true;
    });
    window.show();
    if (command == kav::gui::app::ids::writeToDevice) {
        // The set the device holds, so that the write checks pass.
        window.runCommand(kav::gui::app::ids::readFromDevice);
    }

    const auto start = std::chrono::steady_clock::now();
    window.runCommand(command);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    const double measuredMs = std::chrono::duration<double, std::milli>(elapsed).count();
    const int rowsWithTerminator = static_cast<int>(kav::model::catalogueFor(model).size());
    const int exchanges = sentFrames(state.commLog.text());
    const double floorMs = rowsWithTerminator * rowWaitMs + exchanges * state.settings.timeoutMs;
    std::printf(
        "%s: %d exchanges, measured %.0f ms, floor %.0f ms (%d x %d ms + %d x %d ms), "
        "ratio %.3f (goal <= 1.05)\n",
        what, exchanges, measuredMs, floorMs, rowsWithTerminator, rowWaitMs, exchanges,
        state.settings.timeoutMs, measuredMs / floorMs);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kav::gui::forms::registerDialogFont();
    bool ok = measure("Main window Read, KAV40 with all options", DeviceModel::KAV40, 15,
                      kav::gui::app::ids::readFromDevice, 100);
    ok &= measure("Main window Write, KAV30E with current detection", DeviceModel::KAV30E, 1,
                  kav::gui::app::ids::writeToDevice, 1000);
    return ok ? 0 : 1;
}
