/*
 * Runs the read, write and monitor commands from the request to the result box and checks the
 * order of their steps, the values and marks they leave, the messages and the communication log.
 * The main fixture talks to a simulated regulator, one test opens the serial port itself through a
 * link that leads nowhere, and another group uses a scripted port that records the requests. View
 * and messages are test doubles: answers are set before a command runs, and view.calls collects
 * the steps it took.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/device_commands.h"
#include "forms/form_ids.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "support/recording_device_view.h"
#include "support/scripted_messages.h"
#include "support/scripted_port.h"
#include "support/simulated_port.h"
#include "support/temp_folder.h"
#include "transfer/read_sequence.h"
#include "transfer/transfer_view.h"
#include "transfer/write_sequence.h"

namespace kav::commands {
namespace {

using testing::RecordingDeviceView;

using model::DeviceModel;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The commands against a simulated device behind a scripted port.
class DeviceCommandsTest : public ::testing::Test {
protected:
    explicit DeviceCommandsTest(DeviceModel deviceModel = DeviceModel::KAV40,
                                std::uint16_t options = 15)
        : sim(deviceModel, options) {
        state.paths.sharedFolder = sim.sharedFolder();
        state.settings.protocol = 0;
        state.settings.timeoutMs = 50;
        // The option flags are left to the reset. A write can be refused when they disagree with
        // the device, so a test that expects one to go through sets them to 15 or reads the device
        // first.
        model::resetToDefaults(state.values, state.currentModel);
    }

    std::string commLogPath() const { return sim.sharedFolder() + "/comlog.txt"; }
    std::string commLog() const { return fileText(commLogPath()); }

    // Later members are built from earlier ones, so the order is fixed. The write command takes
    // the comparison too, for the check after a write; that is off by default, so no read follows
    // the writes here.
    testing::SimulatedDevice sim;
    ToolState state{sim.port()};
    DocumentState document;
    testing::ScriptedMessages messages;
    RecordingDeviceView view{state, messages};
    DocumentCommands documents{state, document, view, messages};
    CompareCommands compare{state, documents, view, messages};
    DeviceCommands device{state, documents, compare, view, messages};
};

TEST_F(DeviceCommandsTest, ReadRunsItsStepsAndFillsTheStoreFromTheDevice) {
    sim.regulator().setRegister(0x012C, 321);  // slow-up time
    document.modified = true;
    // Answers the unsaved-changes prompt, which appears because the document is modified. No lets
    // the read go on and drops the changes.
    messages.answers = {PromptAnswer::no};
    device.read();

    // The first show puts the defaults on the form before the transfer, so a failed read does not
    // leave the old values standing. The steps after the read show the result, with the layout
    // following the model that was found.
    const std::vector<std::string> expected{"focus", "title", "settings",     "show", "read",
                                            "show",  "menu",  "layout KAV40", "show", "title"};
    EXPECT_EQ(view.calls, expected);
    EXPECT_TRUE(view.portOpenDuringTransfer);
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_EQ(state.values.slowUpTime, 321);
    EXPECT_EQ(state.values.optionFlags, 15);
    EXPECT_FALSE(document.modified);
    ASSERT_EQ(messages.shown.size(), 2u);  // the unsaved-changes prompt, then the result
    EXPECT_EQ(messages.shown[1], "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---");
    const std::string log = commLog();
    EXPECT_NE(log.find(" < Parameter Read >"), std::string::npos);
    EXPECT_NE(log.find("COM1"), std::string::npos);
    EXPECT_NE(log.find("012C"), std::string::npos);
}

TEST_F(DeviceCommandsTest, UnsavedChangesAnsweredCancelEndTheReadBeforeTheSettings) {
    document.modified = true;
    messages.answers = {PromptAnswer::cancel};
    device.read();
    EXPECT_EQ(view.calls, std::vector<std::string>{"focus"});
    EXPECT_TRUE(document.modified);
    EXPECT_FALSE(std::filesystem::exists(commLogPath()));
}

TEST_F(DeviceCommandsTest, CancelledSettingsOpenNoPortAndWriteNoLog) {
    view.settingsAnswer = false;
    document.modified = true;
    messages.answers = {PromptAnswer::no};
    device.read();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"focus", "title", "settings"}));
    // The answer no has already discarded the changes when the settings are cancelled, so the
    // modified state does not come back.
    EXPECT_FALSE(document.modified);

    view.calls.clear();
    device.write();
    EXPECT_EQ(view.calls, std::vector<std::string>{"settings"});
    EXPECT_FALSE(std::filesystem::exists(commLogPath()));
    EXPECT_EQ(messages.shown.size(), 1u);  // only the prompt
}

TEST_F(DeviceCommandsTest, MonitorRunsOnlyAfterTheSettingsEndedWithOk) {
    document.modified = true;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        view.calls.clear();
        view.settingsAnswer = ok;
        device.monitor();
        EXPECT_EQ(view.calls, ok ? (std::vector<std::string>{"settings", "monitor"})
                                 : std::vector<std::string>{"settings"});
    }
    // Nothing of the document is asked about or touched.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(document.modified);
    EXPECT_FALSE(state.port.isOpen());
}

// The serial port itself, where its opening is the point: the shared folder's link names a
// device that is not there.
TEST(DeviceCommandsOnTheSerialPort, APortThatDoesNotOpenEndsTheReadWithTheDefaultsShown) {
    testing::TempFolder folder;
    ToolState state;
    state.paths.sharedFolder = folder.path();
    state.values.slowUpTime = 555;
    state.settings.port = 2;
    std::filesystem::create_directory(folder.path() + "/ports");
    // The link can be made although its target does not exist. Port 2 is looked up as com2 in this
    // folder, and the opening then fails with the target's name in the reason.
    std::filesystem::create_symlink("/nonexistent/ttyX", folder.path() + "/ports/com2");
    testing::ScriptedMessages messages;
    DocumentState document;
    RecordingDeviceView view{state, messages};
    DocumentCommands documents{state, document, view, messages};
    CompareCommands compare{state, documents, view, messages};
    DeviceCommands device{state, documents, compare, view, messages};
    device.read();
    // There is no read step: the defaults are stored and shown before the port is opened, and the
    // failure ends the command there.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"focus", "title", "settings", "show"}));
    EXPECT_EQ(state.values.slowUpTime, 10);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.front(), "ポートが利用できません");
    EXPECT_NE(messages.details.front().find("/nonexistent/ttyX"), std::string::npos);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(DeviceCommandsTest, WriteTakesTheFormIntoTheDeviceAndKeepsTheDocument) {
    state.values.slowUpTime = 432;
    state.values.optionFlags = 15;
    // A write does not replace the form, so unsaved changes are neither asked about nor regarded
    // as saved by it.
    document.modified = true;
    view.calls.clear();
    device.write();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"settings", "collect", "write"}));
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_EQ(sim.regulator().registerValue(0x012C), 432);
    EXPECT_TRUE(document.modified);
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ書込み終了 ---");
    EXPECT_NE(commLog().find(" < Parameter Write >"), std::string::npos);
}

TEST_F(DeviceCommandsTest, TwoReadsLeaveTheSecondInTheLog) {
    sim.regulator().setRegister(0x012C, 111);
    device.read();
    sim.regulator().setRegister(0x012C, 222);
    device.read();
    const std::string log = commLog();
    // First and last header at the same place means there is just one, so the second read replaced
    // the log instead of adding to it.
    EXPECT_EQ(log.find(" < Parameter Read >"), log.rfind(" < Parameter Read >"));
    // Register values appear in the log as four hexadecimal digits: 222 = 13 × 16 + 14 is 00DE,
    // and 111 = 6 × 16 + 15 is 006F.
    EXPECT_NE(log.find("00DE"), std::string::npos);  // 222
    EXPECT_EQ(log.find("006F"), std::string::npos);  // 111
}

TEST_F(DeviceCommandsTest, ATransferThatSentNothingLeavesTheOldLog) {
    device.read();
    const std::string before = commLog();
    // The transfers now run without sending a frame. The old log surviving them shows that it is
    // not emptied when a command starts or the port is opened.
    view.transferSendsFrames = false;
    device.read();
    device.write();
    EXPECT_EQ(commLog(), before);
    EXPECT_FALSE(state.port.isOpen());
}

TEST_F(DeviceCommandsTest, AnUnwritableLogIsReportedBeforeTheResult) {
    // A directory under the log's name makes creating the file fail whatever rights the test runs
    // with. The read itself is unharmed and still ends with its success text.
    std::filesystem::create_directory(commLogPath());
    device.read();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0], "ログファイルを作成できません");
    EXPECT_EQ(messages.shown[1], "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---");
}

using model::ParameterValues;

TEST_F(DeviceCommandsTest, APartialReadNamesTheRowsMarksThemAndSaveAndWriteAsk) {
    // The faults are set in the opposite order of the registers; names and marks below still come
    // as 0122, then 012F.
    sim.regulator().setFault(0x012F, sim::Fault::noReply);
    sim.regulator().setFault(0x0122, sim::Fault::noReply);
    sim.regulator().setRegister(0x012C, 321);
    device.read();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗");
    EXPECT_EQ(messages.details.back(),
              "2 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: ﾋｭｰｽﾞ溶断 (0122), ﾋｰﾀ断線警報電流 (012F)");
    EXPECT_EQ(state.values.slowUpTime, 321);  // what was read stays
    const std::vector<forms::Field> unread{&ParameterValues::fuseBlownAlarm,
                                           &ParameterValues::heaterBreakCurrent};
    EXPECT_EQ(view.unreadMarks, unread);

    // No stops Save As before its file dialog, and Write before its settings dialog.
    messages.answers = {PromptAnswer::no, PromptAnswer::no};
    EXPECT_EQ(documents.saveAs(), SaveOutcome::cancelled);
    EXPECT_EQ(messages.shown.back(),
              "機器から読み出せなかった 2 個のﾊﾟﾗﾒｰﾀを含んでいます。このまま続けますか?");
    EXPECT_TRUE(messages.dialogs.empty());
    view.calls.clear();
    device.write();
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(messages.unexpected, 0);

    // Editing a marked field takes its mark; a field without a mark changes nothing.
    documents.fieldEdited(forms::ids::heaterBreakCurrentUpDown);
    documents.fieldEdited(forms::ids::slowUpEdit);
    EXPECT_EQ(view.unreadMarks, std::vector<forms::Field>{&ParameterValues::fuseBlownAlarm});
    messages.answers = {PromptAnswer::yes};
    messages.files = {sim.sharedFolder() + "/partial.kav"};
    EXPECT_EQ(documents.saveAs(), SaveOutcome::written);
    // The question is the last but one message, since the save adds its own after it. Its count
    // has gone from 2 to 1 with the edit above.
    EXPECT_NE(messages.shown[messages.shown.size() - 2].find(" 1 個の"), std::string::npos);

    // A complete read takes every mark.
    sim.regulator().setFault(0x012F, sim::Fault::none);
    sim.regulator().setFault(0x0122, sim::Fault::none);
    device.read();
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---");
    EXPECT_TRUE(messages.details.back().empty());
    EXPECT_TRUE(view.unreadMarks.empty());
    EXPECT_TRUE(documents.confirmUnreadValues());
}

TEST_F(DeviceCommandsTest, AReadOnALineThatHangsUpSaysTheLineWasLost) {
    // The identification, the option query and three rows, then nothing.
    sim.hangUpAfter(8);
    // Three rows answered and 24 left make 27 for this model with its options. For a lost line the
    // details give the count instead of naming the rows.
    device.read();
    EXPECT_EQ(messages.shown.back(), "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗");
    EXPECT_EQ(messages.details.back(),
              "回線が切断されました (24 個のﾊﾟﾗﾒｰﾀを読み出せませんでした)");
    EXPECT_EQ(view.unreadMarks.size(), 24u);
}

TEST_F(DeviceCommandsTest, AWriteWithASilentRowNamesIt) {
    state.values.optionFlags = 15;
    sim.regulator().setFault(0x012C, sim::Fault::noReply);
    // The silent 012C does not stop the write: 0133 comes later and is tried and reported too. A
    // missing reply and an error reply count alike as not written.
    sim.regulator().setFault(0x0133, sim::Fault::errorReply);
    device.write();
    EXPECT_EQ(messages.shown.back(), "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗");
    EXPECT_EQ(
        messages.details.back(),
        "2 個のﾊﾟﾗﾒｰﾀを書き込めませんでした: ｽﾛｰｱｯﾌﾟ (012C), 起動時リミッタ 出力リミッタ (0133)");
    EXPECT_TRUE(view.unreadMarks.empty());  // the form still holds what the engineer set
}

TEST_F(DeviceCommandsTest, OpenAndNewTakeTheMarks) {
    sim.regulator().setFault(0x012F, sim::Fault::noReply);
    device.read();
    ASSERT_EQ(view.unreadMarks.size(), 1u);
    documents.newDocument();
    EXPECT_TRUE(view.unreadMarks.empty());
    EXPECT_TRUE(document.unreadFields.empty());

    device.read();
    ASSERT_EQ(view.unreadMarks.size(), 1u);
    const std::string file = sim.sharedFolder() + "/saved.kav";
    // Written through the model, since saving through the document commands would first ask about
    // the unread value.
    ASSERT_TRUE(model::writeParameterFile(file, state.values, state.currentModel));
    documents.openFile(file);
    EXPECT_TRUE(view.unreadMarks.empty());
}

// The same commands on a scripted port: no pty, no simulator, no real time.
class DeviceCommandsOnScriptedPort : public ::testing::Test {
protected:
    DeviceCommandsOnScriptedPort() {
        state.paths.sharedFolder = folder.path();
        state.settings.protocol = 0;
        model::resetToDefaults(state.values, state.currentModel);
    }

    // A KAV40 with all four options whose every other read answers 0 and every write is
    // acknowledged.
    void kav40WithAllOptions() {
        // The fallback for registers without an answer of their own, which is what the rest of the
        // set gets. The ones scripted below let the device be recognised as a KAV40 with its
        // options.
        port.line.unscripted = testing::ScriptedLink::Unscripted::normalReply;
        port.line.answerRead("0110", 40);
        for (const char* reg : {"0116", "0117", "0118"}) port.line.answerRead(reg, 1);
        port.line.answerRead("0119", 6);
    }

    testing::TempFolder folder;
    testing::ScriptedPort port;
    ToolState state{port};
    DocumentState document;
    testing::ScriptedMessages messages;
    RecordingDeviceView view{state, messages};
    DocumentCommands documents{state, document, view, messages};
    CompareCommands compare{state, documents, view, messages};
    DeviceCommands device{state, documents, compare, view, messages};
};

TEST_F(DeviceCommandsOnScriptedPort, AReadWithoutAnswerShowsTheFailureAndTheDefaults) {
    state.settings.timeoutMs = 50;
    state.values.slowUpTime = 555;
    device.read();
    EXPECT_EQ(messages.shown.back(), "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗");
    EXPECT_EQ(state.values.slowUpTime, 10);
    EXPECT_EQ(state.currentModel, DeviceModel::KAV40);
    // Nothing is scripted, so the identification fails after these two requests and no row of the
    // set is asked for.
    EXPECT_EQ(port.line.asked(), (std::vector<std::string>{"R0110", "R0119"}));
    EXPECT_EQ(port.line.timeout, std::chrono::milliseconds(50));
    EXPECT_EQ(port.opens, 1);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(DeviceCommandsOnScriptedPort, ARefusedWriteShowsTheSequenceMessageThenTheFailure) {
    kav40WithAllOptions();
    state.values.optionFlags = 0;  // the device has all four options
    device.write();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[0].find("ON"), std::string::npos);
    EXPECT_EQ(messages.shown[1], "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗");
    const std::vector<std::string> asked = port.line.asked();
    // No request begins with W, so the refusal comes before a single register is written and the
    // device is not left half changed.
    EXPECT_TRUE(
        std::none_of(asked.begin(), asked.end(), [](const std::string& a) { return a[0] == 'W'; }));
    EXPECT_EQ(port.closes, port.opens);
}

TEST_F(DeviceCommandsOnScriptedPort, APortThatDoesNotOpenIsToldWithItsReason) {
    port.openResult = link::PortOpenResult::inUse;
    device.read();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.front(), "ポートが利用できません");
    EXPECT_TRUE(port.line.requests.empty());
}

class DeviceCommandsOnCom15 : public DeviceCommandsTest {
protected:
    // The device is a KAV30E while the form starts as a KAV40, so the read has to change the model
    // and the layout with it.
    DeviceCommandsOnCom15() : DeviceCommandsTest(DeviceModel::KAV30E, 1) {}
};

TEST_F(DeviceCommandsOnCom15, TheLogNamesThePortUsedAndTheModelReadIsLaidOut) {
    state.settings.port = 3;
    // Adds 12 to the port number, so 3 becomes COM15, the name the log has to show.
    state.settings.portPlus12 = 1;
    state.settings.baudRate = 19200;
    device.read();
    EXPECT_EQ(state.currentModel, DeviceModel::KAV30E);
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "layout KAV30E"), view.calls.end());
    EXPECT_EQ(messages.shown.back(), "--- KAV30E ﾊﾟﾗﾒｰﾀ読出し終了 ---");
    EXPECT_NE(commLog().find("COM15"), std::string::npos);

    // The read above has filled model and options, so the write finds a form that fits the device.
    // Its result names KAV30 where the read's names KAV30E.
    device.write();
    EXPECT_EQ(messages.shown.back(), "--- KAV30 ﾊﾟﾗﾒｰﾀ書込み終了 ---");
    EXPECT_NE(commLog().find("COM15"), std::string::npos);
    EXPECT_NE(commLog().find(" < Parameter Write >"), std::string::npos);
}

}  // namespace
}  // namespace kav::commands
