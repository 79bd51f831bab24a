/*
 * Takes the parameter report from a set of values to a file on disk. makeParameterReport builds
 * the table rows, the text functions word the cells and the head, and ReportCommand leads through
 * collecting the form, asking for a file, drawing and writing. The command gets a recording view,
 * scripted messages, a drawing function that returns a plain string and a fixed clock. View and
 * command work on the same ToolState, so what the view collects must be in place before the report
 * is made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/app_texts.h"
#include "commands/report_command.h"
#include "model/catalogue.h"
#include "model/tool_preferences.h"
#include "report/parameter_report.h"
#include "report/report_texts.h"
#include "support/recording_view.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"

namespace kav::report {
namespace {

using model::DeviceModel;

// A register that is missing marks the test as failed but returns the first row, so the remaining
// checks still run. The report must have at least one row, because front() on an empty vector is
// undefined.
report::SetTableRow rowAt(const ParameterReport& report, std::string_view reg) {
    for (const report::SetTableRow& row : report.rows) {
        if (row.row->registerText == reg) return row;
    }
    ADD_FAILURE() << reg;
    return report.rows.front();
}

TEST(ParameterReport, CellsSayWhatWasNotReadAndWhatLiesOutsideItsRange) {
    model::ParameterSet set;
    set.model = DeviceModel::KAV30E;
    model::resetToDefaults(set.values, DeviceModel::KAV30E);
    set.values.currentDetectOption = 1;
    set.values.scaleHigh = 700;
    set.values.scaleLow = 150;
    // Two kinds of missing value are set up. A register listed here shows "----" without a remark,
    // while those in the last argument below are marked as not read and are the only ones counted,
    // hence 2 and not 3.
    set.unknownRegisters = {"0127"};
    const ParameterReport report =
        makeParameterReport(set, "line3", "2026/12/15 09:05", {"0129", "0123"});
    EXPECT_EQ(report.documentName, "line3");
    EXPECT_EQ(report.date, "2026/12/15 09:05");
    EXPECT_EQ(report.rows.size(), 15u);
    EXPECT_EQ(unreadCount(report), 2);
    EXPECT_EQ(unreadNoteText(unreadCount(report)), " : 機器から読み出されていない値です (2 個)");
    EXPECT_EQ(optionsText(report), "出力電流検出機能 ON");

    const struct {
        std::string_view reg;
        std::string value;
        std::string remark;
    } cases[] = {
        // Not read: the form's leftover is no value, and its range says nothing.
        {"0129", "----", "未読出し"},
        {"0123", "----", "未読出し"},
        {"0128", "150", ""},
        {"0127", "----", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reg));
        EXPECT_EQ(valueText(rowAt(report, c.reg)), c.value);
        EXPECT_EQ(remarkText(rowAt(report, c.reg)), c.remark);
    }
}

TEST(ParameterReport, OptionsOfTheLargerModelAndTheDate) {
    model::ParameterSet set;
    // 9 is 1 + 8, so the first and fourth options are ON and the two between them OFF.
    set.values.optionFlags = 9;
    const ParameterReport report = makeParameterReport(set, "Untitled", "");
    EXPECT_EQ(optionsText(report),
              "アナログ補助入力 ON、警報出力２ OFF、ディジタル制御出力 OFF、アナログ出力 ON");
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 126 and 0 mean January 2026. The single
    // digits check the padding with zeros.
    local.tm_year = 126;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 7;
    local.tm_min = 4;
    EXPECT_EQ(dateTimeText(local), "2026/01/02 07:04");
    // The real clock cannot be predicted, so only the length is checked: ten characters of date, a
    // space and five of time.
    EXPECT_EQ(localDateTimeText().size(), 16u);
}

// Joins label and text so that one comparison covers the wording, the order and the absence of
// lines.
std::vector<std::string> headText(const ParameterReport& report) {
    std::vector<std::string> lines;
    for (const HeadLine& line : headLines(report)) lines.push_back(line.label + "|" + line.text);
    return lines;
}

TEST(ParameterReport, TheHeadSaysWhereTheValuesCameFromAndWhatTheEngineerAdded) {
    model::ParameterSet set;
    set.values.optionFlags = 1;
    model::CommSettings line;
    line.baudRate = 19200;
    line.parity = model::ParityCode::none;
    line.stopBits = 2;
    line.timeoutMs = 200;
    line.deviceAddress = 7;
    // Not const, because source and heading are replaced below. headLines works from the current
    // fields, so the same report serves for each origin.
    ParameterReport report = makeParameterReport(set, "line3", "2026/12/15 09:05");
    report.source = readFromDevice("COM3", "/dev/ttyUSB0", line, "2026/12/15 08:59");
    // The empty second and fourth texts produce no head line at all, not a label with nothing
    // behind it.
    report.heading = {"第2工場", "", "山田", "", true};
    EXPECT_EQ(headText(report),
              (std::vector<std::string>{
                  "作成日時|2026/12/15 09:05", "ﾌｧｲﾙ名|line3", "値の出所|機器から読出し",
                  "ﾎﾟｰﾄ|COM3 (/dev/ttyUSB0)", "機器ｱﾄﾞﾚｽ|7",
                  "通信設定|19200 bps、ﾊﾟﾘﾃｨ NON、ｽﾄｯﾌﾟﾋﾞｯﾄ 2、ﾀｲﾑｱｳﾄ 200 ms",
                  "読出し日時|2026/12/15 08:59", "機種|KAV40 (機器の応答による)",
                  "オプション情報|" + optionsText(report), "設置場所|第2工場", "担当者|山田"}));

    // A device given by its path is not named twice; a file names itself; a new set neither.
    report.source = readFromDevice("/dev/ttyUSB0", "/dev/ttyUSB0", line, "");
    // Entry 3 is the port line. Name and path are equal here, so the part in brackets is dropped.
    EXPECT_EQ(headText(report)[3], "ﾎﾟｰﾄ|/dev/ttyUSB0");
    report.source = openedFromFile("/srv/sets/line3.kav");
    report.heading = {"", "TR-1", "", "点検後", false};
    EXPECT_EQ(headText(report),
              (std::vector<std::string>{"作成日時|2026/12/15 09:05", "ﾌｧｲﾙ名|line3",
                                        "値の出所|ﾌｧｲﾙから読込み: /srv/sets/line3.kav",
                                        "機種|KAV40", "オプション情報|" + optionsText(report),
                                        "機器番号|TR-1", "コメント|点検後"}));
    // Without a source the origin line disappears and the model moves up to entry 2, without the
    // note that the device reported it.
    report.source = {};
    EXPECT_EQ(headText(report)[2], "機種|KAV40");
}

TEST(ParameterReport, TheRememberedSiteAndEngineerAreOneLineEachInThePreferences) {
    model::ToolPreferences kept;
    kept.verifyAfterWrite = true;
    // The preferences are stored one per line, so a line break inside the value would cut it in
    // two; it comes back as a space. The = in the name below must survive, although the same
    // character separates key and value.
    kept.reportSite = "第2工場\nB棟";
    kept.reportEngineer = "山田=太郎";
    const model::ToolPreferences back = model::parsePreferences(model::preferencesText(kept));
    EXPECT_TRUE(back.verifyAfterWrite);
    EXPECT_EQ(back.reportSite, "第2工場 B棟");
    EXPECT_EQ(back.reportEngineer, "山田=太郎");
    // Empty site and engineer write no line, so default preferences stay a single line.
    EXPECT_EQ(model::preferencesText({}), "VerifyAfterWrite=0\n");
}

// The window as the report command sees it.
struct ReportView : testing::RecordingView<commands::DeviceView> {
    explicit ReportView(ToolState& s) : state(s) {}
    // The calls are logged because their order matters: the field being edited has to lose focus
    // before the values are collected.
    void moveFocusOffFields() override { calls.push_back("focus"); }
    // What the field being typed in holds once its leaving rule has run.
    void collectValues() override {
        calls.push_back("collect");
        // A value the test can recognise: it turns up in row 011F only if the command collects
        // before it builds the report.
        state.values.gradientUpperLimit = 1;
    }
    bool runSettingsDialog() override { return false; }
    transfer::TransferResult runTransfer(link::TransferKind,
                                         const transfer::TransferContext&) override {
        return {};
    }
    bool showComparison(const commands::ComparisonReport&) override { return false; }
    void runMonitor() override {}
    ToolState& state;
};

class ReportCommandTest : public ::testing::Test {
protected:
    ReportCommandTest() {
        state.currentModel = DeviceModel::KAV30;
        model::resetToDefaults(state.values, state.currentModel);
        document.documentName = "line3";
        // The folder of this path is where the first file dialog is expected to open.
        document.documentPath = folder.file("line3.kav");
    }

    // Keeps each report for inspection and returns the prepared bytes. Setting pdfBytes to nullopt
    // plays a drawing that fails.
    std::optional<std::string> draw(const ParameterReport& report) {
        drawn.push_back(report);
        return pdfBytes;
    }

    testing::TempFolder folder;
    ToolState state;
    commands::DocumentState document;
    ReportView view{state};
    testing::ScriptedMessages messages;
    std::vector<ParameterReport> drawn;
    std::optional<std::string> pdfBytes = std::string("%PDF-1.4 report");
    // Members are initialised in the order of declaration, so the command stays last: it is built
    // from the state, document, view and messages above it, and its drawing function uses drawn
    // and pdfBytes through this.
    commands::ReportCommand command{state,
                                    document,
                                    view,
                                    messages,
                                    [this](const ParameterReport& r) { return draw(r); },
                                    [] { return std::string("2026/12/15 09:05"); }};
};

TEST_F(ReportCommandTest, PrintsTheFormAsLeftByItsLeavingRuleToTheFileChosen) {
    const std::string pdf = folder.file("line3.pdf");
    // Queues the answer to the next file dialog; nullopt stands for cancelling it.
    messages.files.push_back(pdf);
    // As a read that left the rate-of-change limit and the options unread marks them.
    document.unreadFields = {&model::ParameterValues::slowUpTime,
                             &model::ParameterValues::currentDetectOption};
    EXPECT_EQ(command.run(), commands::ReportOutcome::written);

    EXPECT_EQ(view.calls, (std::vector<std::string>{"focus", "collect"}));
    ASSERT_EQ(messages.dialogs.size(), 1u);
    EXPECT_EQ(messages.dialogs[0].defaultExtension, "pdf");
    EXPECT_EQ(messages.dialogs[0].initialName, "line3");
    EXPECT_EQ(messages.dialogs[0].filterPattern, "*.pdf");
    EXPECT_EQ(messages.dialogs[0].initialFolder, folder.path());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].model, DeviceModel::KAV30);
    EXPECT_EQ(drawn[0].date, "2026/12/15 09:05");
    EXPECT_EQ(rowAt(drawn[0], "011F").value, 1);
    EXPECT_TRUE(rowAt(drawn[0], "012C").unread);
    // Two fields are marked unread but the count is 1: the rate-of-change row counts, the option
    // field does not.
    EXPECT_EQ(unreadCount(drawn[0]), 1);
    EXPECT_EQ(testing::readText(pdf), "%PDF-1.4 report");
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"ﾚﾎﾟｰﾄ出力完了"}));
    EXPECT_EQ(messages.details, (std::vector<std::string>{pdf}));
    // A report is no save: the document stays as it was.
    EXPECT_EQ(document.documentPath, folder.file("line3.kav"));
    EXPECT_EQ(messages.unexpected, 0);
}

TEST_F(ReportCommandTest, CancelWritesNothingAndAFailedWriteKeepsTheOldFile) {
    messages.files.push_back(std::nullopt);
    EXPECT_EQ(command.run(), commands::ReportOutcome::cancelled);
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"ｷｬﾝｾﾙされました"}));
    // Nothing was drawn, so the file is asked for before any drawing starts.
    EXPECT_TRUE(drawn.empty());

    const std::string pdf = folder.file("old.pdf");
    folder.write("old.pdf", "old");
    // Drawing fails before the chosen file is opened for writing, so its old content must still be
    // there afterwards.
    pdfBytes = std::nullopt;
    messages.files.push_back(pdf);
    EXPECT_EQ(command.run(), commands::ReportOutcome::failed);
    EXPECT_EQ(messages.shown.back(), "ﾚﾎﾟｰﾄを出力できません");
    EXPECT_EQ(messages.details.back(), pdf);
    EXPECT_EQ(testing::readText(pdf), "old");

    // Now the drawing succeeds and the write fails, because the folder does not exist. The outcome
    // and the message are the same as for a failed drawing.
    pdfBytes = "new";
    messages.files.push_back(folder.file("no/such/folder/a.pdf"));
    EXPECT_EQ(command.run(), commands::ReportOutcome::failed);
    EXPECT_EQ(messages.shown.back(), "ﾚﾎﾟｰﾄを出力できません");
    // The next dialog starts where the last report went.
    EXPECT_EQ(messages.dialogs.back().initialFolder, folder.path());
}

}  // namespace
}  // namespace kav::report
