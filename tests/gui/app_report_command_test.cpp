/*
 * Runs the report command on a real main window and reads the text back out of the PDF it writes.
 * A runner stands in for the heading dialog and scripted messages answer the file choice, so the
 * answers must be queued before the command runs. Expected texts have label and value run together
 * without blanks, which is the form they are searched in. Further tests cover the heading dialog
 * by itself and a report made after an incomplete read from a simulated device.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "forms/form_ids.h"
#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/app/report_dialog.h"
#include "gui/forms/number_edit.h"
#include "gui/forms/parameter_form.h"
#include "model/tool_preferences.h"
#include "support/pdf_text.h"
#include "support/scripted_messages.h"
#include "support/simulated_port.h"
#include "support/temp_folder.h"

namespace kav::gui::app {
namespace {

using model::DeviceModel;

// The window is built from the folder, the state and the messages, and is declared after them so
// that it is destroyed first.
class AppReportCommand : public ::testing::Test {
protected:
    // Separate from construction, and void because the ASSERT inside needs that. Each test calls
    // it before touching the window.
    void start() {
        window = std::make_unique<MainWindow>(state, messages, folder.path());
        // Replaces the modal heading dialog: it records the heading offered and answers with
        // headingGiven as it stands at that moment, so a test can change the answer between two
        // runs.
        window->setReportDialogRunner([this](const report::ReportHeading& shown) {
            headingsShown.push_back(shown);
            return headingGiven;
        });
        window->show();
        window->activateWindow();
        // Keyboard focus takes effect only in an active window, and the test of the leaving rule
        // depends on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::string title() const { return window->windowTitle().toStdString(); }

    testing::TempFolder folder;
    ToolState state;
    testing::ScriptedMessages messages;
    std::unique_ptr<MainWindow> window;
    std::vector<report::ReportHeading> headingsShown;
    // An empty heading means the dialog was confirmed with nothing filled in; nullopt means it was
    // cancelled.
    std::optional<report::ReportHeading> headingGiven = report::ReportHeading{};
};

// What is printed is the form as it stands once the field being typed in has been left.
TEST_F(AppReportCommand, PrintsTheFormAfterTheLeavingRuleOfTheFieldBeingTyped) {
    start();
    window->runCommand(ids::modelKav30);
    window->form().edit(kav::forms::ids::slowUpEdit)->setText("432");
    forms::NumberEdit* field = window->form().edit(kav::forms::ids::gradientUpperEdit);
    // Focus comes first, so that the 0 set next belongs to a field that is still being edited.
    field->setFocus();
    field->setText("0");  // 1..1000: set right when the field is left
    const std::string pdf = folder.file("report.pdf");
    messages.files.push_back(pdf);

    // No key or click moves the focus away beforehand, so the correction from 0 to 1 has to happen
    // within the command, before the values are printed.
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
    // The rows print the stored number with its step beside it: 1×0.1% for the corrected field and
    // 432×0.1sec for the one left as typed.
    EXPECT_NE(text.find("4勾配上限設定1×0.1%011F"), std::string::npos);
    EXPECT_NE(text.find("5変化率制限432×0.1sec012C"), std::string::npos);
    // Printing is no save: the changes are still unsaved.
    EXPECT_EQ(title(), "KAV Setter - KAV30 - Untitled*");
    EXPECT_EQ(messages.unexpected, 0);
    // A new set names no origin.
    EXPECT_EQ(text.find("値の出所"), std::string::npos);
}

// The heading fields and the stamp boxes print when given; the site and the engineer are
// offered again next time, also after a restart, and the settings record is left alone.
TEST_F(AppReportCommand, PrintsTheHeadingAndRemembersTheSiteAndTheEngineer) {
    start();
    headingGiven = report::ReportHeading{"第2工場 B棟", "TR-104", "山田", "試運転後の設定", true};
    messages.files.push_back(folder.file("heading.pdf"));
    window->runCommand(ids::report);
    ASSERT_EQ(headingsShown.size(), 1u);
    EXPECT_EQ(headingsShown[0], report::ReportHeading{});
    const std::string text = testing::pdfText(folder.file("heading.pdf"));
    for (const char* part : {"設置場所第2工場B棟", "機器番号TR-104", "担当者山田",
                             "コメント試運転後の設定", "担当確認承認"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }

    // The second heading drops the tag, the comment and the stamps, so the next report shows that
    // empty parts leave out their labels too.
    headingGiven = report::ReportHeading{"第2工場 B棟", "", "山田", "", false};
    messages.files.push_back(folder.file("plain.pdf"));
    window->runCommand(ids::report);
    ASSERT_EQ(headingsShown.size(), 2u);
    // Within one session the whole previous heading is offered again, including the tag and the
    // comment, and not just the site and the engineer.
    EXPECT_EQ(headingsShown[1],
              (report::ReportHeading{"第2工場 B棟", "TR-104", "山田", "試運転後の設定", true}));
    const std::string plain = testing::pdfText(folder.file("plain.pdf"));
    EXPECT_EQ(plain.find("機器番号"), std::string::npos);
    EXPECT_EQ(plain.find("承認"), std::string::npos);

    // Loaded afresh from the folder instead of asking the window, which is what a restart would
    // do.
    const model::ToolPreferences kept = model::loadPreferences(folder.path());
    EXPECT_EQ(kept.reportSite, "第2工場 B棟");
    EXPECT_EQ(kept.reportEngineer, "山田");
    // Preferences written into this record would change its size.
    EXPECT_EQ(std::filesystem::file_size(folder.file("KavTool.ini")), 24u);
}

TEST_F(AppReportCommand, CancellingTheHeadingAsksForNoFile) {
    start();
    // Cancelling at the heading has to end the command before the file choice, so no file answer
    // is queued.
    headingGiven = std::nullopt;
    window->runCommand(ids::report);
    EXPECT_TRUE(messages.dialogs.empty());
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"ｷｬﾝｾﾙされました"}));
}

TEST_F(AppReportCommand, CancellingTheFileChoiceWritesNothing) {
    start();
    QAction* item = window->action(ids::report);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "ﾚﾎﾟｰﾄ出力...\t(&P)");
    // A queued nullopt is the user cancelling the file choice, after the heading has been
    // confirmed.
    messages.files.push_back(std::nullopt);
    item->trigger();
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"ｷｬﾝｾﾙされました"}));
    // Other files may appear in the folder, so only names containing .pdf count as a failure.
    for (const std::string& name : folder.entries()) {
        EXPECT_EQ(name.find(".pdf"), std::string::npos) << name;
    }
    EXPECT_EQ(title(), "KAV Setter - KAV40 - Untitled");
}

// The dialog shows the heading it is given and hands back what was typed, trimmed; Esc drops it.
TEST(ReportDialogTest, ShowsTheHeadingGivenAndTakesWhatWasTyped) {
    ReportDialog dialog(report::ReportHeading{"第2工場", "", "山田", "", false});
    EXPECT_EQ(dialog.siteEdit()->text().toStdString(), "第2工場");
    EXPECT_EQ(dialog.engineerEdit()->text().toStdString(), "山田");
    EXPECT_EQ(dialog.siteEdit()->accessibleName().toStdString(), "設置場所");
    // The blanks on both sides are there to be trimmed: heading() must return "TR-7".
    dialog.tagEdit()->setText(QStringLiteral("  TR-7 "));
    dialog.commentEdit()->setText(QStringLiteral("更新後"));
    dialog.stampBox()->setChecked(true);
    EXPECT_EQ(dialog.heading(),
              (report::ReportHeading{"第2工場", "TR-7", "山田", "更新後", true}));
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Every field and button has a mnemonic of its own.
TEST(ReportDialogTest, EachControlHasItsOwnMnemonic) {
    ReportDialog dialog(report::ReportHeading{});
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // A label without a buddy leads to no field, so it needs no mnemonic and is passed over.
        if (label->buddy()) texts << label->text();
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    QSet<QChar> letters;
    for (const QString& text : texts) {
        // The letter after the first ampersand is the mnemonic. It is compared in upper case
        // because Alt+p and Alt+P are the same key; a text without an ampersand gives -1 and stops
        // the test.
        const int at = text.indexOf(QLatin1Char('&'));
        ASSERT_GE(at, 0) << text.toStdString();
        const QChar letter = text.at(at + 1).toUpper();
        EXPECT_FALSE(letters.contains(letter)) << text.toStdString();
        letters.insert(letter);
    }
    // With nothing collected the loop above would pass without checking anything, so the number of
    // texts is fixed as well.
    EXPECT_EQ(texts.size(), 7);
}

// A read that left a row unanswered marks its field; the report marks its row.
TEST(AppReportAfterARead, MarksTheRowsOfFieldsNotReadFromTheDevice) {
    testing::SimulatedDevice sim(DeviceModel::KAV40, 15);
    // This one register stays silent while the others answer, which gives exactly one unread
    // field.
    sim.regulator().setFault(0x012F, sim::Fault::noReply);
    ToolState state{sim.port()};
    testing::ScriptedMessages messages;
    MainWindow window(state, messages, sim.sharedFolder(), nullptr, sim.port().line.waitOnLine());
    // Stands in for the settings dialog and confirms it. The values set here are the ones expected
    // in the printed communication line further down.
    window.setSettingsDialogRunner([&state] {
        state.settings.timeoutMs = 50;
        state.settings.baudRate = 19200;
        state.settings.parity = model::ParityCode::odd;
        return true;
    });
    // Returns the heading just as it was offered, like pressing OK without typing.
    window.setReportDialogRunner([](const report::ReportHeading& shown) { return shown; });
    window.runCommand(ids::readFromDevice);
    ASSERT_EQ(window.form().unreadMarkCount(), 1);

    const std::string pdf = sim.sharedFolder() + "/read.pdf";
    messages.files.push_back(pdf);
    window.runCommand(ids::report);
    EXPECT_EQ(messages.shown.back(), "ﾚﾎﾟｰﾄ出力完了");
    const std::string text = testing::pdfText(pdf);
    // The value not read prints as "----", not as the default left in the form.
    EXPECT_NE(text.find("16ﾋｰﾀ断線警報電流----%012F未読出し"), std::string::npos) << text;
    // Where the values came from.
    for (const std::string& part :
         {std::string("値の出所機器から読出し"), std::string("ﾎﾟｰﾄCOM1(/dev/ttyS0)"),
          std::string("機器ｱﾄﾞﾚｽ1"),
          std::string("通信設定19200bps、ﾊﾟﾘﾃｨODD、ｽﾄｯﾌﾟﾋﾞｯﾄ1、ﾀｲﾑｱｳﾄ50ms"),
          std::string("読出し日時20"), std::string("機種KAV40(機器の応答による)")}) {
        // The reading time is matched only by its leading "20", since the rest differs from run to
        // run.
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
    EXPECT_NE(text.find("(1個)"), std::string::npos);
    // The note above the table and the one row, no other.
    int marks = 0;
    // Each search resumes one byte after the last hit. That may fall inside a character, but UTF-8
    // cannot match a whole character from its middle, so nothing is counted twice.
    for (std::size_t at = text.find("未読出し"); at != std::string::npos;
         at = text.find("未読出し", at + 1)) {
        ++marks;
    }
    EXPECT_EQ(marks, 2);
}

}  // namespace
}  // namespace kav::gui::app
