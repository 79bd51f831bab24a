#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>

#include "forms/form_ids.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "support/scripted_messages.h"
#include "support/sim_fixture.h"

// The main window's whole road: menu command, progress dialog and worker, the serial port over
// a pty against the simulator with the real waits between rows, the form and the log file.
namespace kav::gui::app {
namespace {

using model::DeviceModel;

TEST(AppPty, ReadFillsTheFormAndWriteTakesItBack) {
    testing::InProcessSim sim(DeviceModel::KAV40, 15);
    ASSERT_TRUE(sim.started()) << sim.error();
    sim.regulator().setRegister(0x012C, 321);  // slow-up time
    ToolState state;
    testing::ScriptedMessages messages;
    MainWindow window(state, messages, sim.sharedFolder());
    window.setSettingsDialogRunner([&state] {
        state.settings.timeoutMs = 200;
        return true;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto text = [&](int id) { return window.form().edit(id)->text().toStdString(); };

    window.runCommand(ids::readFromDevice);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---");
    EXPECT_EQ(text(kav::forms::ids::slowUpEdit), "321");
    EXPECT_NE(
        testing::readText(sim.sharedFolder() + "/comlog.txt").find(" < Parameter Read > COM1"),
        std::string::npos);

    window.form().edit(kav::forms::ids::slowUpEdit)->setText("456");
    window.runCommand(ids::writeToDevice);
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ書込み終了 ---");
    EXPECT_EQ(sim.regulator().registerValue(0x012C), 456);
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_EQ(messages.unexpected, 0);
}

}  // namespace
}  // namespace kav::gui::app
