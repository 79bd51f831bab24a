#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <memory>
#include <string>

#include "forms/form_ids.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "support/pdf_text.h"
#include "support/scripted_messages.h"
#include "support/simulated_port.h"
#include "support/temp_folder.h"

namespace kav::gui::app {
namespace {

using model::DeviceModel;

class AppReportCommand : public ::testing::Test {
protected:
    void start() {
        window = std::make_unique<MainWindow>(state, messages, folder.path());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::string title() const { return window->windowTitle().toStdString(); }

    testing::TempFolder folder;
    ToolState state;
    testing::ScriptedMessages messages;
    std::unique_ptr<MainWindow> window;
};

// What is printed is the form as it stands once the field being typed in has been left.
TEST_F(AppReportCommand, PrintsTheFormAfterTheLeavingRuleOfTheFieldBeingTyped) {
    start();
    window->runCommand(ids::modelKav30);
    window->form().edit(kav::forms::ids::slowUpEdit)->setText("432");
    forms::NumberEdit* field = window->form().edit(kav::forms::ids::gradientUpperEdit);
    field->setFocus();
    field->setText("0");  // 1..1000: set right when the field is left
    const std::string pdf = folder.file("report.pdf");
    messages.files.push_back(pdf);

    window->runCommand(ids::report);
    EXPECT_EQ(field->text(), "1");
    EXPECT_EQ(state.values.gradientUpperLimit, 1);
    EXPECT_EQ(state.values.slowUpTime, 432);
    ASSERT_EQ(messages.dialogs.size(), 1u);
    EXPECT_EQ(messages.dialogs[0].initialName, "Untitled");
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"ﾚﾎﾟｰﾄ出力完了"}));
    const std::string text = testing::pdfText(pdf);
    EXPECT_NE(text.find("ﾌｧｲﾙ名Untitled"), std::string::npos) << text;
    EXPECT_NE(text.find("機種KAV30"), std::string::npos);
    EXPECT_NE(text.find("4勾配上限設定1×0.1%011F"), std::string::npos);
    EXPECT_NE(text.find("5変化率制限432×0.1sec012C"), std::string::npos);
    // Printing is no save: the changes are still unsaved.
    EXPECT_EQ(title(), "KAV Setter - KAV30 - Untitled*");
    EXPECT_EQ(messages.unexpected, 0);
}

TEST_F(AppReportCommand, CancellingTheFileChoiceWritesNothing) {
    start();
    QAction* item = window->action(ids::report);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "ﾚﾎﾟｰﾄ出力...\t(&P)");
    messages.files.push_back(std::nullopt);
    item->trigger();
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"ｷｬﾝｾﾙされました"}));
    for (const std::string& name : folder.entries()) {
        EXPECT_EQ(name.find(".pdf"), std::string::npos) << name;
    }
    EXPECT_EQ(title(), "KAV Setter - KAV40 - Untitled");
}

// A read that left a row unanswered marks its field; the report marks its row.
TEST(AppReportAfterARead, MarksTheRowsOfFieldsNotReadFromTheDevice) {
    testing::SimulatedDevice sim(DeviceModel::KAV40, 15);
    sim.regulator().setFault(0x012F, sim::Fault::noReply);
    ToolState state{sim.port()};
    testing::ScriptedMessages messages;
    MainWindow window(state, messages, sim.sharedFolder(), nullptr, sim.port().line.waitOnLine());
    window.setSettingsDialogRunner([&state] {
        state.settings.timeoutMs = 50;
        return true;
    });
    window.runCommand(ids::readFromDevice);
    ASSERT_EQ(window.form().unreadMarkCount(), 1);

    const std::string pdf = sim.sharedFolder() + "/read.pdf";
    messages.files.push_back(pdf);
    window.runCommand(ids::report);
    EXPECT_EQ(messages.shown.back(), "ﾚﾎﾟｰﾄ出力完了");
    const std::string text = testing::pdfText(pdf);
    EXPECT_NE(text.find("16ﾋｰﾀ断線警報電流0%012F未読出し"), std::string::npos) << text;
    EXPECT_NE(text.find("(1個)"), std::string::npos);
    // The note above the table and the one row, no other.
    int marks = 0;
    for (std::size_t at = text.find("未読出し"); at != std::string::npos;
         at = text.find("未読出し", at + 1)) {
        ++marks;
    }
    EXPECT_EQ(marks, 2);
}

}  // namespace
}  // namespace kav::gui::app
