/*
 * Opens the communication settings dialog through runCsetup and checks how the settings record,
 * the controls and the port affect each other. Each test prepares the state, arms a whenShown
 * callback that works the dialog and closes it, and then calls run(), which blocks until that has
 * happened. The record is compared afterwards, because OK and Cancel differ in what they leave
 * there. The port tests use a pseudo-terminal and a temporary shared folder, so no serial hardware
 * is needed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "forms/setup_ids.h"
#include "gui/forms/settings_dialog.h"
#include "gui/forms/number_edit.h"
#include "support/temp_folder.h"
#include "support/when_shown.h"

namespace kav::gui::forms {
namespace {

namespace ids = kav::forms::setupIds;
using testing::whenShown;

// Widgets other than buttons give an empty string, so a control of the wrong kind fails the label
// comparison.
std::string text(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    return {};
}

std::vector<std::string> portLabels(SettingsDialog* d) {
    std::vector<std::string> labels;
    for (int id : ids::portRadios) labels.push_back(text(d->control(id)));
    return labels;
}

// Builds twelve labels with numbers padded to two digits: 1 gives COM01 to COM12 and 13 gives
// COM13 to COM24.
std::vector<std::string> labelsFrom(int first) {
    std::vector<std::string> labels;
    for (int com = first; com < first + 12; ++com) {
        labels.push_back((com < 10 ? "COM0" : "COM") + std::to_string(com));
    }
    return labels;
}

bool checked(SettingsDialog* d, int id) { return d->radio(id)->isChecked(); }

// Selecting everything first makes the typed text replace the old address. Real key events are
// sent so that the field's own key handling takes part, and Return then confirms the dialog.
void pressEnterInAddress(SettingsDialog* d, const std::string& typed) {
    NumberEdit* edit = d->addressEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(typed));
    QTest::keyClick(edit, Qt::Key_Return);
}

class CsetupDialog : public ::testing::Test {
protected:
    // Returns true when the dialog was confirmed and false when it was cancelled.
    bool run() { return runCsetup(state, nullptr); }
    ToolState state;
};

TEST_F(CsetupDialog, OpensOnTheUpperGroupAndRelabelsAtOnce) {
    // The record keeps the position within the group and the group apart: 5 with the flag set is
    // COM17, shown by the fifth radio, index 4.
    state.settings.port = 5;
    state.settings.portPlus12 = 1;
    whenShown<SettingsDialog>([](SettingsDialog* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "通信設定");
        EXPECT_TRUE(qobject_cast<QCheckBox*>(d->control(ids::plus12))->isChecked());
        EXPECT_EQ(portLabels(d), labelsFrom(13));
        EXPECT_TRUE(checked(d, ids::portRadios[4]));
        EXPECT_EQ(text(d->control(ids::portRadios[4])), "COM17");

        // Switching the group changes the labels but not the chosen position, so the fifth radio
        // stays checked. The second click returns to the upper group, and OK therefore stores the
        // same pair as before.
        QTest::mouseClick(d->control(ids::plus12), Qt::LeftButton);
        EXPECT_EQ(portLabels(d), labelsFrom(1));
        EXPECT_TRUE(checked(d, ids::portRadios[4]));
        QTest::mouseClick(d->control(ids::plus12), Qt::LeftButton);
        EXPECT_EQ(portLabels(d), labelsFrom(13));
        qobject_cast<QPushButton*>(d->control(ids::ok))->click();
    });
    EXPECT_TRUE(run());
    EXPECT_EQ(state.settings.port, 5);
    EXPECT_EQ(state.settings.portPlus12, 1);
}

TEST_F(CsetupDialog, ADamagedRecordShowsTheNearestChoicesAndOkStoresThem) {
    // None of these three values has a choice of its own in the dialog. They open as 200 ms, the
    // native protocol and 10 s, and OK writes those back.
    state.settings.timeoutMs = 75;
    state.settings.protocol = 1;
    state.settings.sampleInterval = 30;
    whenShown<SettingsDialog>([](SettingsDialog* d) {
        EXPECT_TRUE(checked(d, ids::timeout200));
        EXPECT_EQ(text(d->control(ids::timeout200)), "200 ms");
        EXPECT_TRUE(checked(d, ids::protocolNative));
        // The protocol choice is hidden yet still checked. isVisibleTo() asks about the control
        // itself, whether or not the dialog is on screen.
        EXPECT_FALSE(d->control(ids::protocolNative)->isVisibleTo(d));
        EXPECT_TRUE(checked(d, ids::sampling10s));
        QTest::mouseClick(d->control(ids::speed19200), Qt::LeftButton);
        QTest::mouseClick(d->control(ids::duration1hour), Qt::LeftButton);
        qobject_cast<QPushButton*>(d->control(ids::ok))->click();
    });
    EXPECT_TRUE(run());
    EXPECT_EQ(state.settings.timeoutMs, 200);
    EXPECT_EQ(state.settings.protocol, 0);
    EXPECT_EQ(state.settings.sampleInterval, 10);
    EXPECT_EQ(state.settings.baudRate, 19200);
    EXPECT_EQ(state.settings.recordDuration, 3600);
}

TEST_F(CsetupDialog, EscCancelsKeepingOnlyTheOpeningCorrections) {
    state.settings.protocol = 1;
    state.settings.sampleInterval = 30;
    state.settings.deviceAddress = 0;
    state.settings.timeoutMs = 75;
    // Copied after the damage is set up, so protocol 1 and timeout 75 are expected to survive a
    // cancel. Only the interval, 30 to 10, and the address, 0 to 1, are corrected on opening and
    // stay corrected.
    model::CommSettings expected = state.settings;
    expected.sampleInterval = 10;
    expected.deviceAddress = 1;
    whenShown<SettingsDialog>([](SettingsDialog* d) {
        QTest::mouseClick(d->control(ids::speed19200), Qt::LeftButton);
        // Escape is sent to the address field, so the field has to let the key through to the
        // dialog. The speed clicked before must not reach the record.
        QTest::keyClick(d->addressEdit(), Qt::Key_Escape);
    });
    EXPECT_FALSE(run());
    EXPECT_EQ(state.settings, expected);
}

TEST_F(CsetupDialog, EnterInTheAddressIsOkAndTheTextIsReadLikeAFormField) {
    // Out-of-range numbers go to the nearer limit, text without a number gives 1, and "12ab"
    // counts up to its first letter.
    const std::pair<const char*, int> cases[] = {{"150", 99}, {"0", 1}, {"abc", 1}, {"12ab", 12}};
    for (const auto& [typed, stored] : cases) {
        // Reset to a value that no case expects, so each result must have been written by its own
        // pass.
        state.settings.deviceAddress = 50;
        // A structured binding cannot be captured directly before C++20, so the text is copied
        // into a capture of its own.
        whenShown<SettingsDialog>(
            [typed = std::string(typed)](SettingsDialog* d) { pressEnterInAddress(d, typed); });
        EXPECT_TRUE(run()) << typed;
        EXPECT_EQ(state.settings.deviceAddress, stored) << typed;
    }
}

TEST_F(CsetupDialog, TheUpDownStepsTheAddressWithinOneToNinetyNine) {
    state.settings.deviceAddress = 98;
    whenShown<SettingsDialog>([](SettingsDialog* d) {
        // The first press goes from 98 to 99; the other two must neither pass the limit nor wrap
        // round.
        for (int i = 0; i < 3; ++i) QTest::keyClick(d->addressEdit(), Qt::Key_Up);
        EXPECT_EQ(d->addressEdit()->text(), "99");
        qobject_cast<QPushButton*>(d->control(ids::ok))->click();
    });
    EXPECT_TRUE(run());
    EXPECT_EQ(state.settings.deviceAddress, 99);
}

TEST_F(CsetupDialog, ChoosingAHiddenProtocolPresetsParityAndStopBits) {
    whenShown<SettingsDialog>([](SettingsDialog* d) {
        // click() works on a hidden button, where a simulated mouse click would need it on screen.
        d->radio(ids::protocolModbusRtu)->click();
        EXPECT_TRUE(checked(d, ids::parityNone));
        EXPECT_TRUE(checked(d, ids::stopBits2));
        d->radio(ids::protocolNative)->click();
        EXPECT_TRUE(checked(d, ids::parityEven));
        EXPECT_TRUE(checked(d, ids::stopBits1));
        d->reject();
    });
    EXPECT_FALSE(run());
}

// A pseudo-terminal stands for a serial device the tool may open.
struct PtyDevice {
    PtyDevice() {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The path is filled in only if each step succeeds, so an empty path tells the test that
        // setup failed. ptsname() returns a static buffer, hence the copy into a string.
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) path = ptsname(master);
    }
    ~PtyDevice() {
        // The master end stays open for the life of the object, because closing it would hang up
        // the line for whoever has the device open.
        if (master >= 0) ::close(master);
    }
    int master = -1;
    std::string path;
};

TEST_F(CsetupDialog, OkClosesAnOpenPortAndCancelLeavesItOpen) {
    PtyDevice device;
    ASSERT_FALSE(device.path.empty());
    // Cancel goes first and leaves the port open, so the second pass also shows that openDevice
    // succeeds on a port that is already open.
    for (const bool ok : {false, true}) {
        ASSERT_EQ(state.port.openDevice(device.path, state.settings), link::PortOpenResult::opened);
        whenShown<SettingsDialog>([ok](SettingsDialog* d) { ok ? d->accept() : d->reject(); });
        EXPECT_EQ(run(), ok);
        EXPECT_EQ(state.port.isOpen(), !ok);
    }
}

TEST_F(CsetupDialog, PortTooltipsNameTheDeviceAndWhetherItIsThere) {
    PtyDevice device;
    testing::TempFolder shared;
    std::filesystem::create_directory(shared.file("ports"));
    std::filesystem::create_symlink(device.path, shared.file("ports/com3"));
    // A symbolic link may point to something that does not exist, which makes COM15 a port that is
    // configured but has no device.
    std::filesystem::create_symlink(shared.file("absent"), shared.file("ports/com15"));
    state.paths.sharedFolder = shared.path();
    whenShown<SettingsDialog>([&](SettingsDialog* d) {
        const auto tip = [d](int index) {
            return d->control(ids::portRadios[index])->toolTip().toStdString();
        };
        EXPECT_EQ(tip(2), "COM3 → " + device.path + " (" + shared.file("ports/com3") +
                              ")\nﾃﾞﾊﾞｲｽがあります");
        // The same radio, index 2, now stands for COM15, so its tooltip must follow the new group.
        QTest::mouseClick(d->control(ids::plus12), Qt::LeftButton);
        EXPECT_EQ(tip(2), "COM15 → " + shared.file("absent") + " (" + shared.file("ports/com15") +
                              ")\nﾃﾞﾊﾞｲｽがありません");
        // COM16 has no link and falls back to the system device numbered one lower. Only the first
        // line is compared, as the second depends on whether the machine has that device.
        EXPECT_EQ(tip(3).rfind("COM16 → /dev/ttyS15\n", 0), 0u) << tip(3);
        d->reject();
    });
    EXPECT_FALSE(run());
}

// A port led to a raw TCP line says under the dialog that its speed, parity and stop bits only
// document the server's; the dialog keeps its size for every other port.
TEST_F(CsetupDialog, ARawTcpPortSaysTheServerFixesItsLine) {
    testing::TempFolder shared;
    std::filesystem::create_directory(shared.file("ports"));
    shared.write("ports/com3.net", "tcp://127.0.0.1:4001\n");
    shared.write("ports/com4.net", "rfc2217://127.0.0.1:4002\n");
    state.paths.sharedFolder = shared.path();
    whenShown<SettingsDialog>([&](SettingsDialog* d) {
        const QWidget* note = d->findChild<QWidget*>("fixedLineNote");
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->isVisible());
        // Taken while the note is hidden, as the size the dialog must return to.
        const QSize usual = d->size();
        EXPECT_EQ(d->control(ids::portRadios[2])->toolTip().toStdString(),
                  "COM3 → tcp://127.0.0.1:4001 (" + shared.file("ports/com3.net") +
                      ")\nﾈｯﾄﾜｰｸ回線");
        QTest::mouseClick(d->control(ids::portRadios[2]), Qt::LeftButton);
        EXPECT_TRUE(note->isVisible());
        EXPECT_GT(d->height(), usual.height());
        // Growing is not enough: the lower edge of the note must also lie inside the dialog.
        EXPECT_GE(d->height(), note->geometry().bottom());
        QTest::mouseClick(d->control(ids::portRadios[3]), Qt::LeftButton);  // RFC 2217 sets it
        EXPECT_FALSE(note->isVisible());
        EXPECT_EQ(d->size(), usual);
        d->reject();
    });
    EXPECT_FALSE(run());
}

}  // namespace
}  // namespace kav::gui::forms
