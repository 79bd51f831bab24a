/*
 * Drives a MainWindow through runCommand and compares what each transfer left behind: the form's
 * edits, the simulated regulator's registers, the messages collected by ScriptedMessages and the
 * log in the shared folder. The window works on the test's own ToolState and messages, which are
 * therefore declared before it and outlive it. The checks follow runCommand directly and so rely
 * on it returning only when the transfer is over. Anything that has to happen while a command
 * runs, such as a click in a dialog, is arranged before the call.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <string>

#include "forms/form_ids.h"
#include "gui/app/command_ids.h"
#include "gui/app/comparison_dialog.h"
#include "gui/app/comparison_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "support/scripted_messages.h"
#include "support/sim_fixture.h"
#include "support/when_shown.h"

// The main window's whole road: menu command, progress dialog and worker, the serial port over
// a pty against the simulator with the real waits between rows, the form and the log file.
namespace kav::gui::app {
namespace {

using model::DeviceModel;

TEST(AppPty, ReadFillsTheFormAndWriteTakesItBack) {
    testing::InProcessSim sim(DeviceModel::KAV40, 15);
    ASSERT_TRUE(sim.started()) << sim.error();
    // A value planted in the device, so that finding 321 in the form proves it came over the line.
    sim.regulator().setRegister(0x012C, 321);  // slow-up time
    ToolState state;
    testing::ScriptedMessages messages;
    MainWindow window(state, messages, sim.sharedFolder());
    // Takes the place of the settings dialog: it sets a reply timeout of 200 ms and reports
    // acceptance by returning true.
    window.setSettingsDialogRunner([&state] {
        state.settings.timeoutMs = 200;
        return true;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto text = [&](int id) { return window.form().edit(id)->text().toStdString(); };

    window.runCommand(ids::readFromDevice);
    // back() on an empty vector is undefined, so the test has to stop here if no message came.
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---");
    EXPECT_EQ(text(kav::forms::ids::slowUpEdit), "321");
    EXPECT_NE(
        testing::readText(sim.sharedFolder() + "/comlog.txt").find(" < Parameter Read > COM1"),
        std::string::npos);

    // 456 differs from the 321 just read, so the register can hold it only if the write arrived.
    window.form().edit(kav::forms::ids::slowUpEdit)->setText("456");
    window.runCommand(ids::writeToDevice);
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ書込み終了 ---");
    EXPECT_EQ(sim.regulator().registerValue(0x012C), 456);
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_EQ(messages.unexpected, 0);
}

// The comparison's whole road: the regulator read into a set of its own over the pty, its
// values taken into the form by the window's button, then a write read back and found wanting.
TEST(AppPty, CompareWithTheRegulatorThenVerifyAfterWriting) {
    testing::InProcessSim sim(DeviceModel::KAV40, 15);
    ASSERT_TRUE(sim.started()) << sim.error();
    sim.regulator().setRegister(0x012E, 80);  // current limiter
    ToolState state;
    testing::ScriptedMessages messages;
    MainWindow window(state, messages, sim.sharedFolder());
    window.setSettingsDialogRunner([&state] {
        state.settings.timeoutMs = 200;
        return true;
    });
    // No read has filled the form yet, so options and model are set by hand to those of the
    // simulator. The planted current limiter is then the one value that differs, which gives the
    // single row expected below.
    state.values.optionFlags = 15;
    window.applyModelLayout(DeviceModel::KAV40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto text = [&](int id) { return window.form().edit(id)->text().toStdString(); };
    namespace cid = comparisonIds;
    int rows = -1;
    // Has to be called before the command, because the dialog opens while runCommand is still
    // running. The callback runs after this lambda has returned: it takes buttonId by value and
    // refers only to rows, which lives in the test.
    const auto pressInComparison = [&](int buttonId) {
        testing::whenShown<ComparisonDialog>([&rows, buttonId](ComparisonDialog* dialog) {
            rows = dialog->findChild<QTableWidget*>(QString::number(cid::table))->rowCount();
            dialog->findChild<QPushButton*>(QString::number(buttonId))->click();
        });
    };

    pressInComparison(cid::adoptButton);
    window.runCommand(ids::compareWithDevice);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(text(kav::forms::ids::currentLimiterEdit), "80");
    EXPECT_TRUE(window.document().modified);
    EXPECT_TRUE(messages.shown.empty());

    // The device leaves this register unchanged when it is written, which only the reading back
    // can bring to light.
    sim.regulator().setFault(0x012C, sim::Fault::ignoreWrite);
    window.form().edit(kav::forms::ids::slowUpEdit)->setText("456");
    window.runCommand(ids::verifyAfterWrite);
    // Reset so that the 1 left by the first comparison cannot pass for the result of the second.
    rows = -1;
    pressInComparison(cid::closeButton);
    window.runCommand(ids::writeToDevice);
    EXPECT_EQ(rows, 1);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗");
    EXPECT_EQ(messages.details.back(),
              "1 個のﾊﾟﾗﾒｰﾀが書込み後の照合で一致しません: ｽﾛｰｱｯﾌﾟ (012C)");
    // The 80 adopted from the device went out again with the write, while the edit below keeps the
    // typed 456 because this time the window was only closed.
    EXPECT_EQ(sim.regulator().registerValue(0x012E), 80);
    EXPECT_EQ(text(kav::forms::ids::slowUpEdit), "456");
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_NE(
        testing::readText(sim.sharedFolder() + "/comlog.txt").find(" < Parameter Write > COM1"),
        std::string::npos);
    EXPECT_EQ(messages.unexpected, 0);
}

}  // namespace
}  // namespace kav::gui::app
