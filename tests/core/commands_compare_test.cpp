#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/compare_commands.h"
#include "commands/device_commands.h"
#include "forms/form_ids.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "model/tool_preferences.h"
#include "support/recording_device_view.h"
#include "support/scripted_messages.h"
#include "support/simulated_port.h"

namespace kav::commands {
namespace {

using model::DeviceModel;
using model::ParameterValues;
using report::DifferenceCell;
using State = DifferenceCell::State;

// Binary mode keeps line ends as they are on disk, so the preferences file can be compared byte
// for byte. A file that cannot be opened gives an empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The form of a KAV40 with all four options against a simulated regulator that starts with the
// same set (its catalogue's defaults).
class CompareCommandsTest : public ::testing::Test {
protected:
    // The arguments shape the device alone: the form below is set up the same way whatever is
    // passed, which lets a derived fixture put another model on the line. The default 15 is binary
    // 1111, one bit for each of the four options.
    explicit CompareCommandsTest(DeviceModel deviceModel = DeviceModel::KAV40,
                                 std::uint16_t options = 15)
        : sim(deviceModel, options) {
        state.paths.sharedFolder = sim.sharedFolder();
        state.settings.protocol = 0;
        state.settings.timeoutMs = 50;
        model::resetToDefaults(state.values, state.currentModel);
        state.values.optionFlags = 15;
    }

    // The reference points into view.comparisons, so it is good until that list is cleared or
    // grows. Exactly one report is expected, and a second comparison in the same test therefore
    // needs a clear before it.
    const ComparisonReport& shownReport() const {
        EXPECT_EQ(view.comparisons.size(), 1u);
        return view.comparisons.back();
    }
    std::string commLog() const { return fileText(sim.sharedFolder() + "/comlog.txt"); }

    // Members are built in this order and later ones are handed earlier ones: the state needs the
    // port, the view needs the state, and the write command needs the comparison it may run
    // afterwards.
    testing::SimulatedDevice sim;
    ToolState state{sim.port()};
    DocumentState document;
    testing::ScriptedMessages messages;
    testing::RecordingDeviceView view{state, messages};
    DocumentCommands documents{state, document, view, messages};
    CompareCommands compare{state, documents, view, messages};
    DeviceCommands device{state, documents, compare, view, messages};
};

TEST_F(CompareCommandsTest, ARegulatorHoldingTheFormsSetIsEqualAndNothingIsMarked) {
    compare.compareWithDevice();
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"focus", "settings", "collect", "read", "comparison"}));
    EXPECT_TRUE(view.portOpenDuringTransfer);
    EXPECT_FALSE(state.port.isOpen());
    const ComparisonReport& report = shownReport();
    EXPECT_TRUE(report.equal());
    EXPECT_EQ(report.title, "機器と照合");
    EXPECT_EQ(report.verdict, "一致しました");
    EXPECT_EQ(report.source, "接続機器: KAV40  COM1  機器ｱﾄﾞﾚｽ 1");
    EXPECT_TRUE(report.refusal.empty());
    EXPECT_FALSE(report.canAdopt);
    EXPECT_TRUE(view.differenceMarks.empty());
    EXPECT_TRUE(messages.shown.empty());  // no result box besides the window
    // The read's frames are the communication log, as Read leaves it.
    EXPECT_NE(commLog().find(" < Parameter Read >"), std::string::npos);
}

TEST_F(CompareCommandsTest, TwoDifferencesAreListedAndMarkedAndTakenOnlyByTheAdoptButton) {
    sim.regulator().setRegister(0x012E, 80);  // current limiter
    sim.regulator().setRegister(0x012C, 25);  // slow-up time
    const ParameterValues before = state.values;
    const DeviceModel modelBefore = state.currentModel;

    compare.compareWithDevice();
    const ComparisonReport& report = shownReport();
    EXPECT_EQ(report.verdict, "2 個のﾊﾟﾗﾒｰﾀが異なります");
    EXPECT_EQ(report.otherHead, "機器の値");
    EXPECT_EQ(report.adoptText, "機器の値を取込む(&A)");
    EXPECT_TRUE(report.canAdopt);
    // Stops here on a wrong count, as the lines below index the rows. The row of 012C comes first
    // although 012E was set first.
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[0].caption, "ｽﾛｰｱｯﾌﾟ");
    EXPECT_EQ(report.rows[0].registerText, "012C");
    // Side a is the form and side b the device. The text shows the raw register value with its
    // unit, so 25 stands for 2.5 seconds.
    EXPECT_EQ(report.rows[0].a.text, "10 × 0.1sec");
    EXPECT_EQ(report.rows[0].b.text, "25 × 0.1sec");
    EXPECT_EQ(report.rows[1].caption, "電流ﾘﾐｯﾀ");
    EXPECT_EQ(report.rows[1].registerText, "012E");
    EXPECT_EQ(report.rows[1].a.text, "100 %");
    EXPECT_EQ(report.rows[1].b.text, "80 %");
    const std::vector<forms::Field> marked{&ParameterValues::slowUpTime,
                                           &ParameterValues::currentLimiter};
    EXPECT_EQ(view.differenceMarks, marked);
    EXPECT_EQ(view.differenceDescription, "機器と異なる");
    // Closing the window leaves the form and its model as they were.
    EXPECT_EQ(state.values, before);
    EXPECT_EQ(state.currentModel, modelBefore);
    EXPECT_FALSE(document.modified);

    // Editing a marked field takes its mark, as it takes an unread one.
    documents.fieldEdited(forms::ids::slowUpEdit);
    EXPECT_EQ(view.differenceMarks, std::vector<forms::Field>{&ParameterValues::currentLimiter});

    view.comparisons.clear();
    view.adoptAnswer = true;
    compare.compareWithDevice();
    EXPECT_EQ(state.values.currentLimiter, 80);
    // Taken as well although its mark was removed above: the second comparison works from the
    // values and not from the marks left by the first.
    EXPECT_EQ(state.values.slowUpTime, 25);
    EXPECT_TRUE(document.modified);
    EXPECT_TRUE(view.differenceMarks.empty());
    EXPECT_EQ(view.calls.back(), "title");  // the title shows the "*"
    view.comparisons.clear();
    view.adoptAnswer = false;
    compare.compareWithDevice();
    EXPECT_TRUE(shownReport().equal());
}

TEST_F(CompareCommandsTest, ASilentRegisterIsListedAsNotReadAndNeverEqual) {
    sim.regulator().setFault(0x012F, sim::Fault::noReply);
    compare.compareWithDevice();
    // The read reports as Read does, then the comparison is still shown.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗");
    EXPECT_EQ(messages.details[0], "1 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: ﾋｰﾀ断線警報電流 (012F)");
    const ComparisonReport& report = shownReport();
    // A row that was not read is enough to deny equality, even though no value is known to differ.
    EXPECT_FALSE(report.equal());
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].registerText, "012F");
    EXPECT_EQ(report.rows[0].b.state, State::notRead);
    EXPECT_EQ(report.rows[0].b.text, "未読出し");
    // Nothing is known to differ, so nothing is marked or could be taken.
    EXPECT_TRUE(view.differenceMarks.empty());
    EXPECT_FALSE(report.canAdopt);
}

TEST_F(CompareCommandsTest, NoAnswerEndsWithReadsFailureAndNoWindow) {
    // The simulated regulator answers at address 1, so requests to 7 meet silence, as with a
    // device that is not connected.
    state.settings.deviceAddress = 7;
    compare.compareWithDevice();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗"});
    EXPECT_TRUE(view.comparisons.empty());
    view.calls.clear();
    view.settingsAnswer = false;
    compare.compareWithDevice();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"focus", "settings"}));
}

class CompareWithKav30Test : public CompareCommandsTest {
protected:
    // The form stays a KAV40 with flags 15, set by the base, so model and options both differ from
    // the device.
    CompareWithKav30Test() : CompareCommandsTest(DeviceModel::KAV30, 1) {}
};

// The write's words for another model come first; what can be compared is still listed, and
// taking the device's values takes its model too.
TEST_F(CompareWithKav30Test, ARegulatorOfAnotherModelIsSaidSoAndCanBeTaken) {
    sim.regulator().setRegister(0x012C, 33);
    compare.compareWithDevice();
    const ComparisonReport& report = shownReport();
    EXPECT_EQ(report.refusal, "機種が異なります");
    ASSERT_FALSE(report.rows.empty());
    EXPECT_EQ(report.rows[0].caption, "機種");
    EXPECT_EQ(report.rows[0].a.text, "KAV40");
    EXPECT_EQ(report.rows[0].b.text, "KAV30");
    EXPECT_EQ(state.currentModel, DeviceModel::KAV40);

    view.comparisons.clear();
    view.adoptAnswer = true;
    compare.compareWithDevice();
    EXPECT_EQ(state.currentModel, DeviceModel::KAV30);
    EXPECT_EQ(state.values.slowUpTime, 33);
    EXPECT_EQ(state.values.currentDetectOption, 1);
    EXPECT_TRUE(document.modified);
}

TEST_F(CompareCommandsTest, AFileOfAnotherModelIsComparedWithoutTouchingTheForm) {
    // A set built apart from the form and written straight to disk, with 44 to recognise it by.
    // Any trace of the file in the form would show against the copy taken below.
    ParameterValues saved;
    model::resetToDefaults(saved, DeviceModel::KAV30E);
    saved.currentDetectOption = 1;
    saved.slowDownTime = 44;
    const std::string path = sim.sharedFolder() + "/other.kav";
    ASSERT_TRUE(model::writeParameterFile(path, saved, DeviceModel::KAV30E));
    const ParameterValues before = state.values;

    messages.files = {path};
    compare.compareWithFile();
    const ComparisonReport& report = shownReport();
    EXPECT_EQ(report.title, "ファイルと比較");
    EXPECT_EQ(report.source, "ファイル: " + path);
    EXPECT_EQ(report.refusal, "機種が異なります");
    EXPECT_EQ(report.otherHead, "ファイルの値");
    EXPECT_EQ(view.differenceDescription, "ファイルと異なる");
    // Looked up by register, since the differing model brings further rows and the position of
    // this one is not fixed.
    const auto slowDown = std::find_if(report.rows.begin(), report.rows.end(),
                                       [](const auto& r) { return r.registerText == "012D"; });
    ASSERT_NE(slowDown, report.rows.end());
    EXPECT_EQ(slowDown->b.text, "44 × 0.1sec");
    EXPECT_EQ(state.values, before);
    EXPECT_EQ(state.currentModel, DeviceModel::KAV40);
    EXPECT_TRUE(std::find(view.calls.begin(), view.calls.end(), "read") == view.calls.end());

    // A cancelled dialog says so, as Open does; a file that is no parameter file gets Open's
    // words.
    view.comparisons.clear();
    messages.files = {std::nullopt};
    compare.compareWithFile();
    EXPECT_EQ(messages.shown.back(), "ｷｬﾝｾﾙされました");
    // The stream is a temporary, closed at the end of this statement, so the five bytes are on
    // disk before the command opens the file.
    std::ofstream(sim.sharedFolder() + "/bad.kav", std::ios::binary) << "short";
    messages.files = {sim.sharedFolder() + "/bad.kav"};
    compare.compareWithFile();
    EXPECT_TRUE(view.comparisons.empty());
    EXPECT_EQ(
        messages.shown.back(),
        std::string(model::parameterFileFailureText(model::ParameterFileOutcome::invalidData)));
}

// "書込み後に照合" on: the write is read back on the same opening and compared.
TEST_F(CompareCommandsTest, VerifyAfterWriteFailsNamingTheValueTheRegulatorKept) {
    compare.toggleVerifyAfterWrite();
    EXPECT_EQ(fileText(sim.sharedFolder() + "/KavToolPrefs.ini"), "VerifyAfterWrite=1\n");
    sim.regulator().setRegister(0x012E, 80);
    // The write is answered as if taken while the register keeps 80. The read-back is what shows
    // it: 90 was sent, 80 comes back.
    sim.regulator().setFault(0x012E, sim::Fault::ignoreWrite);
    state.values.currentLimiter = 90;

    device.write();
    // There is one settings call and no second one before the read, since write and read-back
    // share an opening.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"settings", "collect", "write", "read", "comparison"}));
    EXPECT_FALSE(state.port.isOpen());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗");
    EXPECT_EQ(messages.details[0], "1 個のﾊﾟﾗﾒｰﾀが書込み後の照合で一致しません: 電流ﾘﾐｯﾀ (012E)");
    const ComparisonReport& report = shownReport();
    EXPECT_EQ(report.title, "書込み後に照合");
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].a.text, "90 %");
    EXPECT_EQ(report.rows[0].b.text, "80 %");
    // One log for the command: the write's frames, then the read-back's.
    const std::string log = commLog();
    EXPECT_NE(log.find(" < Parameter Write >"), std::string::npos);
    // A read request for the limiter's register: the read-back added to the write's log instead of
    // replacing it.
    EXPECT_NE(log.find("R012E"), std::string::npos);
}

TEST_F(CompareCommandsTest, VerifyAfterWriteOfAWriteThatTookSucceedsAndOffReadsNothing) {
    state.values.slowUpTime = 432;
    compare.toggleVerifyAfterWrite();
    device.write();
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ書込み終了 ---");
    EXPECT_EQ(messages.details.back(), "書込み後の照合: 一致しました");
    EXPECT_TRUE(view.comparisons.empty());

    // In control mode 5 the device keeps its limiter at the 100 % written first: that row was
    // not written, so it is no difference.
    sim.regulator().setRegister(0x0112, 5);
    // The form says 90 and the device will answer 100. Compared blindly that would be a
    // difference, so the check has to leave out rows the write skipped.
    state.values.currentLimiter = 90;
    device.write();
    EXPECT_EQ(messages.shown.back(), "--- KAV40 ﾊﾟﾗﾒｰﾀ書込み終了 ---");
    EXPECT_EQ(sim.regulator().registerValue(0x012E), 100);

    compare.toggleVerifyAfterWrite();
    EXPECT_FALSE(model::loadPreferences(sim.sharedFolder()).verifyAfterWrite);
    view.calls.clear();
    device.write();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"settings", "collect", "write"}));
    EXPECT_TRUE(messages.details.back().empty());
}

// A read-back cut short is no proof of the write: the rows not read back are named as such.
TEST_F(CompareCommandsTest, VerifyAfterWriteWithARowNotReadBackFails) {
    compare.toggleVerifyAfterWrite();
    // The line goes dead after the write, the read-back's identification and all its rows but
    // the last, 013F.
    sim.hangUpAfter(68);
    device.write();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗");
    EXPECT_EQ(messages.details.back(),
              "1 個のﾊﾟﾗﾒｰﾀが書込み後の照合で一致しません: 電源瞬停 対応機能 (013F 未読出し)");
    const ComparisonReport& report = shownReport();
    EXPECT_EQ(report.title, "書込み後に照合");
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].b.state, State::notRead);
    // Nothing known differs: nothing to mark or take.
    EXPECT_TRUE(view.differenceMarks.empty());
    EXPECT_FALSE(report.canAdopt);
}

// A write that fell short is reported as before: there is nothing whole to check.
TEST_F(CompareCommandsTest, VerifyAfterWriteLeavesAnIncompleteWriteAsItWas) {
    compare.toggleVerifyAfterWrite();
    // One silent row makes the write fail, and the check is then skipped although it is switched
    // on: no read follows, and the box names the row that was not written.
    sim.regulator().setFault(0x012C, sim::Fault::noReply);
    device.write();
    EXPECT_EQ(messages.shown.back(), "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗");
    EXPECT_EQ(messages.details.back(), "1 個のﾊﾟﾗﾒｰﾀを書き込めませんでした: ｽﾛｰｱｯﾌﾟ (012C)");
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "read"), 0);
}

TEST(ToolPreferences, ReadTheirLinesAndKeepDefaultsForTheRest) {
    const struct {
        const char* text;
        bool verify;
    } cases[] = {
        {"VerifyAfterWrite=1\n", true},
        {"VerifyAfterWrite=1\r\n", true},
        {"Other=3\nVerifyAfterWrite=1", true},
        {"VerifyAfterWrite=0\n", false},
        {"VerifyAfterWrite=yes\n", false},
        {"", false},
        {"\x01\x00\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(model::parsePreferences(c.text).verifyAfterWrite, c.verify);
    }
    for (const bool verify : {false, true}) {
        EXPECT_EQ(model::parsePreferences(model::preferencesText({verify, {}, {}})).verifyAfterWrite,
                  verify);
    }
    // Without a shared folder nothing is kept, and the engineer is told.
    ToolState state;
    testing::ScriptedMessages messages;
    testing::RecordingDeviceView view{state, messages};
    DocumentState document;
    DocumentCommands documents{state, document, view, messages};
    CompareCommands compare{state, documents, view, messages};
    compare.toggleVerifyAfterWrite();
    EXPECT_TRUE(state.preferences.verifyAfterWrite);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"設定を保存できません"});
}

}  // namespace
}  // namespace kav::commands
