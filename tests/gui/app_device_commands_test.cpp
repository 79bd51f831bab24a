#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/form_ids.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "gui/forms/settings_dialog.h"
#include "gui/forms/up_down.h"
#include "support/scripted_messages.h"
#include "support/simulated_port.h"
#include "support/when_shown.h"

namespace kav::gui::app {
namespace {

using model::DeviceModel;

// The main window's road from the menu command on: settings dialog (answered by a scripted
// operator), progress dialog and worker, the form and the log file, with a simulated device
// behind a scripted port.
class AppDeviceCommands : public ::testing::Test {
protected:
    void start() {
        // The waits between rows are not the point here: they are noted, not slept.
        window = std::make_unique<MainWindow>(
            state, messages, sim.sharedFolder(), nullptr,
            [this](std::chrono::milliseconds wait) { waits.push_back(wait); });
        window->setSettingsDialogRunner([this] {
            ++settingsRuns;
            state.settings.timeoutMs = 50;
            return true;
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::string text(int id) const { return window->form().edit(id)->text().toStdString(); }
    std::string title() const { return window->windowTitle().toStdString(); }

    testing::SimulatedLine sim;
    ToolState state{sim.port()};
    testing::ScriptedMessages messages;
    std::unique_ptr<MainWindow> window;
    int settingsRuns = 0;
    // Filled on the transfer worker, read once the command has returned.
    std::vector<std::chrono::milliseconds> waits;
};

TEST_F(AppDeviceCommands, ReadFillsTheFormAndWriteTakesItBack) {
    sim::Regulator& device = sim.add({DeviceModel::KAV40, 15, 1});
    device.setRegister(0x012C, 321);  // slow-up time
    device.setRegister(0x012F, 77);   // heater-break alarm current
    start();

    window->runCommand(ids::readFromDevice);
    EXPECT_EQ(settingsRuns, 1);
    EXPECT_EQ(text(kav::forms::ids::slowUpEdit), "321");
    EXPECT_EQ(text(kav::forms::ids::heaterBreakCurrentEdit), "77");
    EXPECT_EQ(title(), "KAV Setter - KAV40 - Untitled");
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---");
    EXPECT_TRUE(std::filesystem::exists(sim.sharedFolder() + "/comlog.txt"));

    window->form().edit(kav::forms::ids::slowUpEdit)->setText("456");
    EXPECT_EQ(title(), "KAV Setter - KAV40 - Untitled*");
    window->runCommand(ids::writeToDevice);
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ書込み終了 ---");
    EXPECT_EQ(device.registerValue(0x012C), 456);
    EXPECT_EQ(title(), "KAV Setter - KAV40 - Untitled*");  // a write keeps the mark
    EXPECT_FALSE(state.port.isOpen());
}

TEST_F(AppDeviceCommands, ReadingAKav30ESwitchesTheLayout) {
    sim.add({DeviceModel::KAV30E, 0, 1});
    start();
    window->runCommand(ids::readFromDevice);
    EXPECT_EQ(state.currentModel, DeviceModel::KAV30E);
    EXPECT_EQ(title(), "KAV Setter - KAV30E - Untitled");
    EXPECT_EQ(messages.shown.back(), "--- KAV30E ﾊﾟﾗﾒｰﾀ読出し終了 ---");
    EXPECT_FALSE(window->form().control(kav::forms::ids::controlInputCurrent)->isVisible());
    EXPECT_EQ(window->form().upDown(kav::forms::ids::currentLimiterUpDown)->minimum(), 10);
    // The window hands its wait to the sequence: one before each of the 6 rows that a KAV30E
    // without current detection passes over (the rows read have it as the line's pause).
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(6, std::chrono::milliseconds(100)));
}

TEST_F(AppDeviceCommands, ReadRunsTheLeavingRuleOfTheFieldBeingTyped) {
    sim.add({DeviceModel::KAV40, 15, 1});
    start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    forms::NumberEdit* field = window->form().edit(kav::forms::ids::gradientLowerEdit);
    field->setFocus();
    field->setText("600");  // no rule while typing here: only leaving marks
    EXPECT_EQ(title(), "KAV Setter - KAV40 - Untitled");
    messages.answers = {PromptAnswer::no};
    window->runCommand(ids::readFromDevice);
    // Leaving the field marked the form before the unsaved-changes question.
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.front(), "Untitledへの変更を保存しますか?");
    EXPECT_EQ(messages.unexpected, 0);
}

TEST_F(AppDeviceCommands, APartialReadMarksTheUnreadFieldsUntilEditedOrReadAgain) {
    sim::Regulator& device = sim.add({DeviceModel::KAV40, 15, 1});
    device.setFault(0x012F, sim::Fault::noReply);
    device.setFault(0x0122, sim::Fault::noReply);
    device.setRegister(0x012C, 321);
    start();
    window->runCommand(ids::readFromDevice);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗");
    EXPECT_NE(messages.details.back().find("ﾋｰﾀ断線警報電流 (012F)"), std::string::npos);
    EXPECT_EQ(text(kav::forms::ids::slowUpEdit), "321");

    forms::ParameterForm& form = window->form();
    EXPECT_EQ(form.unreadMarkCount(), 2);
    const QString unread = QStringLiteral("未読出し");
    for (const int id : {kav::forms::ids::heaterBreakCurrentEdit, kav::forms::ids::fuseBlownAl1,
                         kav::forms::ids::fuseBlownNon}) {
        EXPECT_EQ(form.control(id)->accessibleDescription(), unread) << id;
    }
    EXPECT_TRUE(form.control(kav::forms::ids::slowUpEdit)->accessibleDescription().isEmpty());

    // Save asks first; No writes nothing.
    messages.answers = {PromptAnswer::no};
    window->runCommand(ids::fileSave);
    EXPECT_EQ(messages.shown.back(),
              "機器から読み出せなかった 2 個のﾊﾟﾗﾒｰﾀを含んでいます。このまま続けますか?");
    EXPECT_TRUE(messages.dialogs.empty());

    // Typing into the field takes its mark.
    forms::NumberEdit* field = form.edit(kav::forms::ids::heaterBreakCurrentEdit);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "40");
    EXPECT_EQ(form.unreadMarkCount(), 1);
    EXPECT_TRUE(field->accessibleDescription().isEmpty());
    EXPECT_EQ(form.control(kav::forms::ids::fuseBlownAl1)->accessibleDescription(), unread);

    // A complete read takes the rest.
    device.setFault(0x012F, sim::Fault::none);
    device.setFault(0x0122, sim::Fault::none);
    messages.answers = {PromptAnswer::no};  // the unsaved edit
    window->runCommand(ids::readFromDevice);
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---");
    EXPECT_EQ(form.unreadMarkCount(), 0);
    EXPECT_TRUE(form.control(kav::forms::ids::fuseBlownAl1)->accessibleDescription().isEmpty());
    EXPECT_EQ(messages.unexpected, 0);
}

TEST_F(AppDeviceCommands, TheRealSettingsDialogCancelledEndsTheWrite) {
    sim::Regulator& device = sim.add({DeviceModel::KAV40, 15, 1});
    start();
    window->setSettingsDialogRunner({});  // the dialog itself, cancelled by the operator
    bool shown = false;
    testing::whenShown<forms::SettingsDialog>([&](forms::SettingsDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    window->runCommand(ids::writeToDevice);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(sim.sharedFolder() + "/comlog.txt"));
    EXPECT_EQ(device.registerValue(0x012C), 10);
}

}  // namespace
}  // namespace kav::gui::app
