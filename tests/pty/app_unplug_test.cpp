#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "forms/form_ids.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "model/catalogue.h"
#include "support/scripted_messages.h"
#include "support/sim_fixture.h"

// The main window's Read and Write against a regulator whose adapter is pulled out during the
// transfer: the command ends, the port is closed, the log is written and the failure shown.
namespace kav::gui::app {
namespace {

using model::DeviceModel;

struct UnplugCase {
    const char* name;
    int command;
    int answeredRequests;  // the line hangs up at the request after these
    std::string result;
};

void PrintTo(const UnplugCase& c, std::ostream* os) { *os << c.name; }

class MainWindowUnplug : public ::testing::TestWithParam<UnplugCase> {};

TEST_P(MainWindowUnplug, EndsWithTheFailureShownAndThePortClosed) {
    const UnplugCase& c = GetParam();
    testing::InProcessSim sim(DeviceModel::KAV40, 0);
    ASSERT_TRUE(sim.started()) << sim.error();
    sim.regulator().setRegister(0x012C, 321);  // slow-up time, read only if the line held
    // The form's defaults pass a write's checks: no options, and a control input of the kind
    // the default range asks for.
    model::ParameterValues defaults;
    model::resetToDefaults(defaults, DeviceModel::KAV40);
    sim.regulator().setRegister(0x0113, defaults.controlInputRange < 2 ? 4 : 0);
    sim.server().hangUpAfter(c.answeredRequests);
    ToolState state;
    testing::ScriptedMessages messages;
    MainWindow window(state, messages, sim.sharedFolder());
    window.setSettingsDialogRunner([&state] {
        state.settings.timeoutMs = 200;
        return true;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto start = std::chrono::steady_clock::now();
    window.runCommand(c.command);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(messages.shown, std::vector<std::string>{c.result});
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_TRUE(std::filesystem::exists(sim.sharedFolder() + "/comlog.txt"));
    EXPECT_NE(window.form().edit(kav::forms::ids::slowUpEdit)->text(), "321");
    // Not a measurement: 28 waits of 100 ms and one 200 ms timeout for each of at most 37
    // exchanges, with room for a busy machine. A line that hung would exceed it.
    EXPECT_LT(elapsed, std::chrono::milliseconds(2800 + 37 * 200 + 1500));
}

INSTANTIATE_TEST_SUITE_P(
    Points, MainWindowUnplug,
    ::testing::Values(
        UnplugCase{"ReadAfterIdentification", ids::readFromDevice, 1, "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗"},
        UnplugCase{"ReadInsideTheOptionQuery", ids::readFromDevice, 3, "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗"},
        UnplugCase{"WriteAfterTheChecks", ids::writeToDevice, 7, "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kav::gui::app
