/*
 * Takes the monitor command through the main window: Ctrl+M in an edit field has to bring up the
 * settings dialog, and the monitor may follow only if that dialog is accepted. Each test registers
 * its window handlers before pressing the key, because the dialogs come and go within that key
 * press. The handlers note what they saw in locals of the test, which are checked once the key
 * press has returned.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "forms/form_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "gui/forms/settings_dialog.h"
#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/monitor_window.h"
#include "support/scripted_messages.h"
#include "support/simulated_port.h"
#include "support/stepped_run.h"
#include "support/when_shown.h"

namespace kav::gui::monitor {
namespace {

using model::DeviceModel;

// Ctrl+M from the parameter form, with the real settings dialog before the monitor, and a
// simulated device behind a scripted port.
class MonitorCommand : public ::testing::Test {
protected:
    void start() {
        window = std::make_unique<app::MainWindow>(state, messages, sim.sharedFolder(), nullptr,
                                                   sim.port().line.waitOnLine(),
                                                   MonitorTime{&time, GraphTicks::stepped});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Qt gives a widget keyboard focus only in the active window, so the field's setFocus()
        // later depends on this wait.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void pressCtrlMInAnEditField() {
        forms::NumberEdit* field = window->form().edit(kav::forms::ids::slowUpEdit);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_M, Qt::ControlModifier);
    }

    // Order matters: time is built from sim and waker, and the window, declared last, is destroyed
    // before the state, messages and time it was given.
    testing::SimulatedDevice sim{DeviceModel::KAV40, 0};
    ToolState state{sim.port()};
    testing::UiWaker waker;
    testing::SteppedLineTime time{sim.port().line, waker.waker()};
    testing::ScriptedMessages messages;
    std::unique_ptr<app::MainWindow> window;
};

TEST_F(MonitorCommand, CancelledSettingsDialogOpensNoMonitor) {
    start();
    bool settingsShown = false;
    bool monitorShown = false;
    testing::whenShown<forms::SettingsDialog>([&](forms::SettingsDialog* dialog) {
        settingsShown = true;
        dialog->reject();
    });
    // Closes a monitor that should not have opened; it ends with this test.
    testing::ModalWatcher guard([&](QWidget* window) {
        // Null for any other window, such as the settings dialog, which is then left alone.
        auto* monitor = qobject_cast<MonitorWindow*>(window);
        if (!monitor) return false;
        monitorShown = true;
        monitor->done(QDialog::Rejected);
        return true;
    });
    pressCtrlMInAnEditField();
    EXPECT_TRUE(settingsShown);
    EXPECT_FALSE(monitorShown);
    EXPECT_FALSE(state.port.isOpen());
}

TEST_F(MonitorCommand, ConfirmedSettingsRunTheMonitorUntilItCloses) {
    start();
    testing::whenShown<forms::SettingsDialog>(
        [](forms::SettingsDialog* dialog) { dialog->accept(); });
    int polls = 0;
    bool portWasOpen = false;
    testing::whenShown<MonitorWindow>([&](MonitorWindow* monitor) {
        // Created before the start click so that the first poll counts too.
        QSignalSpy spy(monitor, &MonitorWindow::polled);
        qobject_cast<QPushButton*>(monitor->control(ids::startStop))->click();
        EXPECT_TRUE(testing::runUntil(time, [&] { return spy.count() >= 2; }));
        // Read while the monitor still runs, as the port is expected to be closed after it; the
        // count is copied because the spy ends with this handler.
        portWasOpen = state.port.isOpen();
        polls = static_cast<int>(spy.count());
        qobject_cast<QPushButton*>(monitor->control(ids::closeButton))->click();
    });
    pressCtrlMInAnEditField();
    EXPECT_TRUE(portWasOpen);
    EXPECT_GE(polls, 2);
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_EQ(state.settings.protocol, 0);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace kav::gui::monitor
