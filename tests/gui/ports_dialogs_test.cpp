#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/ports/bus_scan_dialog.h"
#include "gui/ports/port_assign_dialog.h"
#include "support/scripted_messages.h"
#include "support/simulated_port.h"
#include "support/stepped_run.h"
#include "support/tab_round.h"
#include "support/table_column.h"
#include "support/when_shown.h"

namespace kav::gui::ports {
namespace {

namespace fs = std::filesystem;
using model::DeviceModel;
using model::ParityCode;

using testing::column;

// A KAV30E and a KAV40 on one line, each listening at a line setting of its own, simulated
// behind the scripted port.
class BusScanWindow : public ::testing::Test {
protected:
    void SetUp() override {
        state.paths.sharedFolder = line.sharedFolder();
        state.settings.timeoutMs = 200;
    }
    void chooseRange(BusScanDialog& d, int from, int to) {
        // The list starts at COM1, so index 2 is COM3; the test below finds the same number in the
        // settings and in the opened device.
        d.portChoice()->setCurrentIndex(2);  // COM3
        d.firstAddress()->setValue(from);
        d.lastAddress()->setValue(to);
    }

    // The two numbers after each model are its options and its address: they come back in the
    // result table as column 2 (1 and 9) and column 0 (6 and 8).
    testing::SimulatedLine line{
        {{DeviceModel::KAV30E, 1, 6, kav::ports::LineSetting{9600, ParityCode::even, 2}},
         {DeviceModel::KAV40, 9, 8, kav::ports::LineSetting{19200, ParityCode::none, 1}}}};
    // Must stay below line: members are initialised in declaration order, and the state is built
    // on the port that line owns.
    ToolState state{line.port()};
    testing::ScriptedMessages messages;
};

TEST_F(BusScanWindow, UseThisSettingPutsTheChosenRowIntoTheSettings) {
    BusScanDialog dialog(state, messages, nullptr, line.port().line.waitOnLine());
    dialog.show();
    chooseRange(dialog, 6, 8);
    // Only what the two regulators need: 9600/19200 x EVEN/NON x 1/2.
    dialog.settingBoxes()[4]->setChecked(false);  // ODD
    QTest::mouseClick(dialog.startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::serveUntil([&] { return !dialog.scanning(); }));
    EXPECT_EQ(column(dialog.foundTable(), 0), (std::vector<std::string>{"6", "8"}));
    EXPECT_EQ(column(dialog.foundTable(), 1), (std::vector<std::string>{"KAV30E", "KAV40"}));
    EXPECT_EQ(column(dialog.foundTable(), 2),
              (std::vector<std::string>{
                  "1  出力電流検出機能 ON",
                  "9  アナログ補助入力 ON, 警報出力２ OFF, ディジタル制御出力 OFF, アナログ出力 ON"}));
    EXPECT_EQ(column(dialog.foundTable(), 6), (std::vector<std::string>{"-", "-"}));
    EXPECT_EQ(column(dialog.foundTable(), 4), (std::vector<std::string>{"EVEN", "NON"}));
    EXPECT_EQ(dialog.progressBar()->value(), dialog.progressBar()->maximum());
    EXPECT_EQ(dialog.progressBar()->maximum(), 8 * 3);

    dialog.foundTable()->selectRow(1);
    ASSERT_TRUE(dialog.useButton()->isEnabled());
    QTest::mouseClick(dialog.useButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.settings.comNumber(), 3);
    EXPECT_EQ(state.settings.baudRate, 19200);
    EXPECT_EQ(state.settings.parity, ParityCode::none);
    EXPECT_EQ(state.settings.stopBits, 1);
    EXPECT_EQ(state.settings.deviceAddress, 8);
    EXPECT_EQ(state.settings.timeoutMs, 200);
    EXPECT_EQ(line.port().openedDevice, "COM3");
    EXPECT_FALSE(state.port.isOpen());
}

// A COM number led to a raw TCP line is scanned at the server's setting only, whatever boxes are
// ticked, and the status says so from the start to the end.
TEST_F(BusScanWindow, ARawTcpLineIsScannedAtTheServersSettingAndSaysSo) {
    fs::create_directories(line.sharedFolder() + "/ports");
    std::ofstream(line.sharedFolder() + "/ports/com3.net") << "tcp://127.0.0.1:4001\n";
    state.settings.baudRate = 19200;
    state.settings.parity = ParityCode::none;
    state.settings.stopBits = 1;
    BusScanDialog dialog(state, messages, nullptr, line.port().line.waitOnLine());
    dialog.show();
    chooseRange(dialog, 6, 8);
    QTest::mouseClick(dialog.startStopButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.progressBar()->maximum(), 3);
    const std::string note =
        "tcp:// の回線設定はｻｰﾊﾞｰ側で固定されています。ｻｰﾊﾞｰの設定のままｱﾄﾞﾚｽだけを検索します。";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.scanning(); }, 20000));
    EXPECT_EQ(column(dialog.foundTable(), 0), std::vector<std::string>{"8"});
    const std::string status = dialog.statusText()->text().toStdString();
    EXPECT_EQ(status.rfind("検索終了: ", 0), 0u) << status;
    EXPECT_EQ(status.substr(status.size() - note.size()), note) << status;
}

// The scan starts on the COM a Read would open: a stored port above 12 counts as 1 and "+ 12"
// still applies.
TEST_F(BusScanWindow, PreselectsThePortReadOpens) {
    const struct {
        int port;
        int plus12;
        int com;
    } cases[] = {{15, 1, 13}, {15, 0, 1}, {5, 2, 17}, {12, 0, 12}, {0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.port) + " +" + std::to_string(c.plus12));
        state.settings.port = c.port;
        state.settings.portPlus12 = c.plus12;
        BusScanDialog dialog(state, messages, nullptr, line.port().line.waitOnLine());
        EXPECT_EQ(dialog.portChoice()->currentData().toInt(), c.com);
        if (c.port == 0) continue;  // no COM0 to open
        EXPECT_EQ(line.port().openPort(state.settings, state.paths.sharedFolder).comNumber, c.com);
        EXPECT_EQ(line.port().openedDevice, "COM" + std::to_string(c.com));
        line.port().closePort();
    }
}

// A line that goes half-way through: the window says so and never shows a finished search.
TEST_F(BusScanWindow, ALostLineIsToldAsLostNotAsTheEndOfTheSearch) {
    line.port().dropLine(testing::ScriptedLink::start + std::chrono::milliseconds(220));
    BusScanDialog dialog(state, messages, nullptr, line.port().line.waitOnLine());
    dialog.show();
    chooseRange(dialog, 5, 9);
    for (std::size_t box : {1u, 3u, 4u, 5u}) dialog.settingBoxes()[box]->setChecked(false);
    QTest::mouseClick(dialog.startStopButton(), Qt::LeftButton);  // 9600 EVEN 2 only
    ASSERT_TRUE(testing::serveUntil([&] { return !dialog.scanning(); }));
    EXPECT_EQ(column(dialog.foundTable(), 0), std::vector<std::string>{"6"});
    EXPECT_EQ(dialog.statusText()->text().toStdString(),
              "検索を中止しました: 回線が切断されました");
    ASSERT_EQ(messages.shown, std::vector<std::string>{"回線が切断されました"});
    EXPECT_EQ(messages.details[0],
              "COM3 (/dev/ttyS2) の回線が検索の途中で切れました。\n検索を中止しました: "
              "1台見つかりました");
    EXPECT_LT(dialog.progressBar()->value(), dialog.progressBar()->maximum());
    EXPECT_EQ(line.port().reopens, 0);
    EXPECT_FALSE(state.port.isOpen());
}

// Noise in every window: nothing is listed, and the status names the addresses it could not
// check.
TEST(BusScanNoise, AnAlwaysDisturbedLineIsNamedNotListed) {
    testing::SimulatedLine line;
    line.addNoise(5);
    ToolState state{line.port()};
    state.paths.sharedFolder = line.sharedFolder();
    testing::ScriptedMessages messages;
    BusScanDialog dialog(state, messages, nullptr, line.port().line.waitOnLine());
    dialog.show();
    dialog.firstAddress()->setValue(3);
    dialog.lastAddress()->setValue(4);
    for (std::size_t box : {1u, 3u, 4u, 6u}) dialog.settingBoxes()[box]->setChecked(false);
    QTest::mouseClick(dialog.startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::serveUntil([&] { return !dialog.scanning(); }));
    EXPECT_EQ(dialog.foundTable()->rowCount(), 0);
    EXPECT_EQ(dialog.statusText()->text().toStdString(),
              "検索終了: 0台見つかりました\n回線にﾉｲｽﾞがあります (確認できなかったｱﾄﾞﾚｽ: 3, 4)");
    EXPECT_TRUE(messages.shown.empty());
}

QPushButton* button(QWidget& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    return nullptr;
}

std::vector<QWidget*> reversed(std::vector<QWidget*> widgets) {
    std::reverse(widgets.begin() + 1, widgets.end());
    return widgets;
}

// A KAV40 at 3 that answers at every line setting and a KAV30E at 7 only at 19200 ODD 1: two
// rows, each with the settings it answered at; the first found is the one used.
TEST(BusScanTwoRegulators, OneRowPerRegulatorWithItsSettingsTheFirstFoundUsed) {
    testing::SimulatedLine line{
        {{DeviceModel::KAV40, 15, 3},
         {DeviceModel::KAV30E, 1, 7, kav::ports::LineSetting{19200, ParityCode::odd, 1}}}};
    ToolState state{line.port()};
    state.paths.sharedFolder = line.sharedFolder();
    // The saved setting is tried first: 19200 NON 2.
    state.settings.baudRate = 19200;
    state.settings.parity = ParityCode::none;
    state.settings.stopBits = 2;
    testing::ScriptedMessages messages;
    BusScanDialog dialog(state, messages, nullptr, line.port().line.waitOnLine());
    dialog.show();
    ASSERT_TRUE(testing::activate(dialog));
    dialog.firstAddress()->setValue(3);
    dialog.lastAddress()->setValue(7);
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.scanning(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.scanning(); }, 20000));

    QTableWidget* table = dialog.foundTable();
    EXPECT_EQ(dialog.statusText()->text().toStdString(), "検索終了: 2台見つかりました");
    EXPECT_EQ(column(table, 0), (std::vector<std::string>{"3", "7"}));
    EXPECT_EQ(column(table, 1), (std::vector<std::string>{"KAV40", "KAV30E"}));
    EXPECT_EQ(column(table, 2),
              (std::vector<std::string>{
                  "15  アナログ補助入力 ON, 警報出力２ ON, ディジタル制御出力 ON, アナログ出力 ON",
                  "1  出力電流検出機能 ON"}));
    EXPECT_EQ(column(table, 3), (std::vector<std::string>{"19200", "19200"}));
    EXPECT_EQ(column(table, 4), (std::vector<std::string>{"NON", "ODD"}));
    EXPECT_EQ(column(table, 5), (std::vector<std::string>{"2", "1"}));
    const std::string others =
        "9600 EVEN 1, 9600 EVEN 2, 9600 NON 1, 9600 NON 2, 9600 ODD 1, 9600 ODD 2, "
        "19200 EVEN 1, 19200 EVEN 2, 19200 NON 1, 19200 ODD 1, 19200 ODD 2";
    EXPECT_EQ(column(table, 6), (std::vector<std::string>{others, "-"}));
    QAccessibleInterface* cells = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(cells, nullptr);
    ASSERT_NE(cells->tableInterface(), nullptr);
    EXPECT_EQ(cells->tableInterface()->cellAt(0, 6)->text(QAccessible::Name).toStdString(),
              others);

    // Tab still goes round the window as with one setting a row.
    QPushButton* close = button(dialog, "閉じる(&C)");
    ASSERT_NE(close, nullptr);
    std::vector<QWidget*> round{dialog.portChoice(), dialog.firstAddress(), dialog.lastAddress()};
    for (QCheckBox* box : dialog.settingBoxes()) round.push_back(box);
    round.insert(round.end(), {dialog.startStopButton(), table, dialog.useButton(), close});
    dialog.portChoice()->setFocus();
    EXPECT_EQ(testing::tabRound(), round);
    EXPECT_EQ(testing::tabRound(true), reversed(round));

    // The first row, chosen when it came, stays chosen while it gained its settings.
    EXPECT_EQ(table->currentRow(), 0);
    ASSERT_TRUE(dialog.useButton()->isEnabled());
    table->setFocus();
    QTest::keyClick(table, Qt::Key_U, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.settings.deviceAddress, 3);
    EXPECT_EQ(state.settings.baudRate, 19200);
    EXPECT_EQ(state.settings.parity, ParityCode::none);
    EXPECT_EQ(state.settings.stopBits, 2);
}

// Tab goes round the window as the eye reads it, leaves the table, and so does Shift+Tab; Esc
// closes the window as its close button does.
TEST_F(BusScanWindow, TheKeyboardAloneScansUsesTheResultAndLeaves) {
    BusScanDialog dialog(state, messages, nullptr, line.port().line.waitOnLine());
    dialog.show();
    ASSERT_TRUE(testing::activate(dialog));
    chooseRange(dialog, 6, 8);
    dialog.settingBoxes()[4]->setChecked(false);  // ODD
    QPushButton* close = button(dialog, "閉じる(&C)");
    ASSERT_NE(close, nullptr);
    std::vector<QWidget*> before{dialog.portChoice(), dialog.firstAddress(), dialog.lastAddress()};
    for (QCheckBox* box : dialog.settingBoxes()) before.push_back(box);
    before.insert(before.end(), {dialog.startStopButton(), dialog.foundTable(), close});
    dialog.portChoice()->setFocus();
    EXPECT_EQ(testing::tabRound(), before);
    EXPECT_EQ(testing::tabRound(true), reversed(before));

    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(testing::serveUntil([&] { return dialog.scanning(); }));
    ASSERT_TRUE(testing::serveUntil([&] { return !dialog.scanning(); }));
    ASSERT_EQ(dialog.foundTable()->rowCount(), 2);
    std::vector<QWidget*> after = before;
    after.insert(after.end() - 1, dialog.useButton());
    dialog.portChoice()->setFocus();
    EXPECT_EQ(testing::tabRound(), after);
    EXPECT_EQ(testing::tabRound(true), reversed(after));

    // In the table the arrow keys choose a row; Alt+U uses it.
    dialog.foundTable()->setFocus();
    QTest::keyClick(dialog.foundTable(), Qt::Key_Down);
    QTest::keyClick(dialog.foundTable(), Qt::Key_U, Qt::AltModifier);
    ASSERT_TRUE(testing::serveUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.settings.deviceAddress, 8);
    EXPECT_EQ(state.settings.baudRate, 19200);

    BusScanDialog again(state, messages, nullptr, line.port().line.waitOnLine());
    again.show();
    ASSERT_TRUE(testing::activate(again));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(again.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

// What a screen reader hears: each part by what it is, with the status and the bar's value.
TEST_F(BusScanWindow, TheStatusBarAndTableAreNamedAndTheStatusIsRead) {
    BusScanDialog dialog(state, messages, nullptr, line.port().line.waitOnLine());
    dialog.show();
    chooseRange(dialog, 6, 8);
    dialog.settingBoxes()[4]->setChecked(false);  // ODD
    dialog.startStopButton()->click();
    ASSERT_TRUE(testing::serveUntil([&] { return !dialog.scanning(); }));

    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(dialog.statusText());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(QAccessible::Name), "検索状況");
    EXPECT_EQ(status->text(QAccessible::Description), "検索終了: 2台見つかりました");
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(dialog.progressBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(QAccessible::Name), "検索の進行");
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 24);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 24);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(dialog.foundTable());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), "見つかった機器");
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->cellAt(1, 1)->text(QAccessible::Name), "KAV40");
}

TEST(PortAssignWindow, ChoicesFollowPluggingAndOkWritesOnlyLinks) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    fs::create_symlink("/dev/serial/by-id/usb-Gone-port0", folder.path() + "/ports/com2");
    folder.write("ports/com4", "planted");
    const kav::ports::SerialDevice adapter{"/dev/serial/by-id/usb-A-port0", "ttyUSB0", "Maker", "A",
                                           "1"};
    const kav::ports::SerialDevice second{"/dev/ttyACM0", "ttyACM0", "", "", ""};
    std::vector<kav::ports::SerialDevice> present{adapter};
    testing::ScriptedMessages messages;
    PortAssignDialog dialog(folder.path(), messages, nullptr, [&] { return present; });
    ASSERT_EQ(dialog.table()->rowCount(), 24);
    EXPECT_EQ(dialog.table()->item(0, 1)->text().toStdString(), "/dev/ttyS0");
    EXPECT_EQ(dialog.table()->item(1, 1)->text().toStdString(), "/dev/serial/by-id/usb-Gone-port0");
    EXPECT_EQ(dialog.table()->item(1, 2)->text().toStdString(), "ﾃﾞﾊﾞｲｽがありません");
    // COM2 keeps its link to the unplugged adapter unless the user picks something else.
    EXPECT_EQ(dialog.choice(2)->currentData().toString().toStdString(),
              "/dev/serial/by-id/usb-Gone-port0");
    QComboBox* com3 = dialog.choice(3);
    EXPECT_EQ(com3->count(), 2);
    EXPECT_EQ(com3->itemText(0).toStdString(), "(なし)");
    EXPECT_EQ(com3->itemText(1).toStdString(), "Maker A (1)  /dev/serial/by-id/usb-A-port0");
    EXPECT_FALSE(com3->accessibleName().isEmpty());
    com3->setCurrentIndex(1);

    present.push_back(second);  // plugged in while the window is open
    dialog.refresh();
    ASSERT_EQ(dialog.choice(3)->count(), 3);
    EXPECT_EQ(dialog.choice(3)->currentIndex(), 1);
    dialog.choice(5)->setCurrentIndex(2);
    dialog.choice(4)->setCurrentIndex(1);

    dialog.accept();
    // The adapters of this test are not plugged in: said, and linked all the same. The planted
    // file at com4 was refused and said so; the rest was written.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[0].find("COM3: " + adapter.path + " はまだありません"),
              std::string::npos)
        << messages.shown[0];
    EXPECT_NE(messages.shown[1].find("ports/com4"), std::string::npos) << messages.shown[1];
    EXPECT_EQ(folder.read("ports/com4"), "planted");
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com3"), adapter.path);
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com5"), second.path);
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com2"), "/dev/serial/by-id/usb-Gone-port0");
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() + "/ports/com1")));
    EXPECT_EQ(dialog.findChild<QLabel*>("notWritable"), nullptr);

    PortAssignDialog nowhere(folder.path() + "/absent", messages, nullptr, [&] { return present; });
    const QLabel* told = nowhere.findChild<QLabel*>("notWritable");
    ASSERT_NE(told, nullptr);
    EXPECT_NE(told->text().toStdString().find(folder.path() + "/absent"), std::string::npos);
}

// Opened, the focus is in the table; Tab goes to the network line, OK, ｷｬﾝｾﾙ and back. In the table the arrow keys
// move from port to port and Space opens the port's list; Alt+O writes, Esc leaves.
TEST(PortAssignWindow, TheKeyboardAloneAssignsAPortAndLeaves) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    const kav::ports::SerialDevice adapter{"/dev/serial/by-id/usb-A-port0", "ttyUSB0", "Maker", "A",
                                           "1"};
    testing::ScriptedMessages messages;
    const auto devices = [&] { return std::vector<kav::ports::SerialDevice>{adapter}; };
    PortAssignDialog dialog(folder.path(), messages, nullptr, devices);
    dialog.show();
    ASSERT_TRUE(testing::activate(dialog));
    QPushButton* ok = button(dialog, "OK(&O)");
    QPushButton* cancel = button(dialog, "ｷｬﾝｾﾙ(&C)");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), dialog.table());
    const std::vector<QWidget*> round{dialog.table(), dialog.networkEdit(), ok, cancel};
    EXPECT_EQ(testing::tabRound(), round);
    EXPECT_EQ(testing::tabRound(true), reversed(round));

    QTest::keyClick(dialog.table(), Qt::Key_Down);
    QTest::keyClick(dialog.table(), Qt::Key_Down);
    EXPECT_EQ(dialog.table()->currentRow(), 2);
    QTest::keyClick(dialog.table(), Qt::Key_Space);
    QComboBox* com3 = dialog.choice(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return com3->view()->isVisible(); }, 2000));
    QTest::keyClick(com3->view(), Qt::Key_Down);
    QTest::keyClick(com3->view(), Qt::Key_Return);
    EXPECT_EQ(com3->currentData().toString().toStdString(), adapter.path);
    // The keys are the table's again: an arrow moves on and changes no choice.
    EXPECT_EQ(QApplication::focusWidget(), dialog.table());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(com3->currentIndex(), 1);
    EXPECT_EQ(dialog.table()->currentRow(), 1);

    QTest::keyClick(dialog.table(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.table(), Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com3"), adapter.path);

    PortAssignDialog again(folder.path(), messages, nullptr, devices);
    again.show();
    ASSERT_TRUE(testing::activate(again));
    again.choice(4)->setCurrentIndex(1);
    QTest::keyClick(again.table(), Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() + "/ports/com4")));
}

// A network line is typed for the table's current COM number and shows in its list beside the
// devices; the parser's reason is shown as it is typed and refuses OK, writing nothing.
TEST(PortAssignWindow, ANetworkLineIsTypedForTheCurrentPortAndWrittenBesideTheLinks) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    const kav::ports::SerialDevice adapter{"/dev/ttyUSB0", "ttyUSB0", "Maker", "A", "1"};
    testing::ScriptedMessages messages;
    const auto devices = [&] { return std::vector<kav::ports::SerialDevice>{adapter}; };
    const std::string entry = folder.path() + "/ports/com5.net";
    {
        PortAssignDialog dialog(folder.path(), messages, nullptr, devices);
        dialog.show();
        ASSERT_TRUE(testing::activate(dialog));
        for (int i = 0; i < 4; ++i) QTest::keyClick(dialog.table(), Qt::Key_Down);
        QTest::keyClick(dialog.table(), Qt::Key_N, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), dialog.networkEdit());
        EXPECT_EQ(dialog.networkEdit()->accessibleName().toStdString(), "COM5 ﾈｯﾄﾜｰｸ接続先");
        QTest::keyClicks(dialog.networkEdit(), "rfc2217://127.0.0.1:0");
        EXPECT_EQ(dialog.networkStatus()->text().toStdString(),
                  "ﾎﾟｰﾄ番号 0 は 1 から 65535 の範囲にありません。");
        EXPECT_EQ(dialog.choice(5)->currentText().toStdString(), "ﾈｯﾄﾜｰｸ  rfc2217://127.0.0.1:0");
        dialog.accept();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0],
                  "COM5: rfc2217://127.0.0.1:0: ﾎﾟｰﾄ番号 0 は 1 から 65535 の範囲にありません。");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));

        QTest::keyClick(dialog.networkEdit(), Qt::Key_Backspace);
        QTest::keyClicks(dialog.networkEdit(), "7000");
        EXPECT_EQ(dialog.networkStatus()->text().toStdString(), "");
        EXPECT_EQ(dialog.choice(5)->currentData().toString().toStdString(),
                  "rfc2217://127.0.0.1:7000");
        EXPECT_EQ(dialog.choice(5)->count(), 3);  // (なし), the adapter, the network line
        QTest::keyClick(dialog.networkEdit(), Qt::Key_O, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(folder.read("ports/com5.net"), "rfc2217://127.0.0.1:7000\n");
    {
        // An address typed without its kind is refused as an address, not warned of as a
        // device that is not plugged in yet, and the edit keeps it to be mended.
        PortAssignDialog dialog(folder.path(), messages, nullptr, devices);
        dialog.table()->setCurrentCell(5, 3);
        dialog.networkEdit()->setFocus();
        QTest::keyClicks(dialog.networkEdit(), "server:4001");
        messages.shown.clear();
        dialog.accept();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].rfind("COM6: server:4001: ", 0), 0u) << messages.shown[0];
        EXPECT_EQ(dialog.networkEdit()->text().toStdString(), "server:4001");
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() + "/ports/com6")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() + "/ports/com6.net")));
    }

    // Opened again, COM5 shows where it leads and the edit holds its line; a device picked in
    // its list empties the edit and takes the COM number back from the network.
    PortAssignDialog again(folder.path(), messages, nullptr, devices);
    EXPECT_EQ(again.table()->item(4, 1)->text().toStdString(), "rfc2217://127.0.0.1:7000");
    EXPECT_EQ(again.table()->item(4, 2)->text().toStdString(), "ﾈｯﾄﾜｰｸ回線");
    EXPECT_EQ(again.networkEdit()->text().toStdString(), "");
    again.table()->setCurrentCell(4, 3);
    EXPECT_EQ(again.networkEdit()->text().toStdString(), "rfc2217://127.0.0.1:7000");
    again.choice(5)->setCurrentIndex(1);
    emit again.choice(5)->activated(1);
    EXPECT_EQ(again.networkEdit()->text().toStdString(), "");
    again.accept();
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com5"), adapter.path);
}

// The devices offered are checked as kavctl ports --assign checks them: a folder or a device
// that is no serial line is refused and nothing is written; a device already behind another
// COM number is linked with a warning naming it.
TEST(PortAssignWindow, OkChecksEachDeviceAsKavctlDoes) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string pty = ::ptsname(master);
    fs::create_symlink(pty, folder.path() + "/ports/com2");
    const std::vector<kav::ports::SerialDevice> offered{
        {folder.path(), "x", "", "", ""}, {"/dev/null", "null", "", "", ""}, {pty, "pts", "", "", ""}};
    const struct {
        int index;  // in the list, after (なし)
        bool written;
        std::string said;
    } cases[] = {
        {1, false, "COM6: " + folder.path() + " はﾌｫﾙﾀﾞです。ｼﾘｱﾙﾎﾟｰﾄではありません。"},
        {2, false, "COM6: /dev/null はｼﾘｱﾙﾎﾟｰﾄではありません。"},
        {3, true, "COM6: " + pty + " は COM2 にも割り当てられています。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        testing::ScriptedMessages messages;
        PortAssignDialog dialog(folder.path(), messages, nullptr, [&] { return offered; });
        dialog.show();
        dialog.choice(6)->setCurrentIndex(c.index);
        dialog.accept();
        EXPECT_EQ(messages.shown, std::vector<std::string>{c.said});
        EXPECT_EQ(dialog.isVisible(), !c.written);
        EXPECT_EQ(fs::exists(fs::symlink_status(folder.path() + "/ports/com6")), c.written);
    }
    ::close(master);
}

// Each cell is named by its port and column, and describes what it shows, the choice too.
TEST(PortAssignWindow, CellsAreNamedByPortAndColumnAndTellTheirContent) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    const kav::ports::SerialDevice adapter{"/dev/ttyUSB0", "ttyUSB0", "Maker", "A", "1"};
    testing::ScriptedMessages messages;
    PortAssignDialog dialog(folder.path(), messages, nullptr,
                            [&] { return std::vector<kav::ports::SerialDevice>{adapter}; });
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(dialog.table());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    const auto cell = [&](int row, int column) {
        QAccessibleInterface* c = table->tableInterface()->cellAt(row, column);
        return c ? std::pair{c->text(QAccessible::Name), c->text(QAccessible::Description)}
                 : std::pair<QString, QString>{};
    };
    EXPECT_EQ(cell(2, 0), (std::pair<QString, QString>{"COM3 ﾎﾟｰﾄ", "COM3"}));
    EXPECT_EQ(cell(2, 1), (std::pair<QString, QString>{"COM3 現在の接続先", "/dev/ttyS2"}));
    EXPECT_EQ(cell(2, 3), (std::pair<QString, QString>{"COM3 割当", "(なし)"}));
    dialog.choice(3)->setCurrentIndex(1);
    EXPECT_EQ(cell(2, 3).second, "Maker A (1)  /dev/ttyUSB0");
    dialog.refresh();
    EXPECT_EQ(cell(2, 3).second, "Maker A (1)  /dev/ttyUSB0");
}

// The window reads the devices again every few seconds where no device events come: with
// nothing changed nothing is touched, so an open list keeps its highlight and the keyboard picks
// what it highlighted.
TEST(PortAssignWindow, ARefreshWithNothingChangedTouchesNothing) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    fs::create_symlink("/dev/serial/by-id/usb-Gone-port0", folder.path() + "/ports/com2");
    const kav::ports::SerialDevice adapter{"/dev/ttyUSB0", "ttyUSB0", "Maker", "A", "1"};
    testing::ScriptedMessages messages;
    PortAssignDialog dialog(folder.path(), messages, nullptr,
                            [&] { return std::vector<kav::ports::SerialDevice>{adapter}; });
    dialog.show();
    ASSERT_TRUE(testing::activate(dialog));
    QTest::keyClick(dialog.table(), Qt::Key_Down);
    QTest::keyClick(dialog.table(), Qt::Key_Down);
    QTest::keyClick(dialog.table(), Qt::Key_Space);
    QComboBox* com3 = dialog.choice(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return com3->view()->isVisible(); }, 2000));
    QTest::keyClick(com3->view(), Qt::Key_Down);
    ASSERT_EQ(com3->view()->currentIndex().row(), 1);

    QSignalSpy inserted(com3->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(com3->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy listChanged(com3->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy cellsChanged(dialog.table()->model(), &QAbstractItemModel::dataChanged);
    const auto choices = [&] {
        std::vector<QString> all;
        for (int n = 1; n <= 24; ++n) all.push_back(dialog.choice(n)->currentText());
        return all;
    };
    const std::vector<QString> before = choices();
    dialog.refresh();
    dialog.refresh();
    EXPECT_EQ(inserted.count() + removed.count() + listChanged.count() + cellsChanged.count(), 0);
    EXPECT_EQ(choices(), before);
    EXPECT_EQ(before[1].toStdString(), "現在のﾘﾝｸ  /dev/serial/by-id/usb-Gone-port0");
    EXPECT_TRUE(com3->view()->isVisible());
    EXPECT_EQ(com3->view()->currentIndex().row(), 1);

    QTest::keyClick(com3->view(), Qt::Key_Return);
    EXPECT_EQ(com3->currentData().toString().toStdString(), adapter.path);
    EXPECT_EQ(dialog.table()->currentRow(), 2);
}

// What the user has on screen survives a change: a new device joins every list, the open list
// keeps its highlight, the choices, the current cell and the address being typed stay, and a
// device picked that is unplugged stays picked, shown as a link that leads nowhere now.
TEST(PortAssignWindow, ARefreshWithANewDeviceKeepsWhatTheUserHasOnScreen) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    const kav::ports::SerialDevice first{"/dev/ttyUSB0", "ttyUSB0", "Maker", "A", "1"};
    const kav::ports::SerialDevice early{"/dev/ttyACM0", "ttyACM0", "", "", ""};
    const kav::ports::SerialDevice later{"/dev/ttyUSB1", "ttyUSB1", "Maker", "B", "2"};
    std::vector<kav::ports::SerialDevice> present{first, later};
    testing::ScriptedMessages messages;
    PortAssignDialog dialog(folder.path(), messages, nullptr, [&] { return present; });
    dialog.show();
    ASSERT_TRUE(testing::activate(dialog));
    dialog.choice(3)->setCurrentIndex(1);
    dialog.choice(6)->setCurrentIndex(2);
    for (int i = 0; i < 4; ++i) QTest::keyClick(dialog.table(), Qt::Key_Down);
    QTest::keyClick(dialog.table(), Qt::Key_N, Qt::AltModifier);
    QTest::keyClicks(dialog.networkEdit(), "rfc2217://127.0.0.1:70");
    dialog.networkEdit()->setCursorPosition(12);

    present = {early, first, later};
    dialog.refresh();
    EXPECT_EQ(QApplication::focusWidget(), dialog.networkEdit());
    EXPECT_EQ(dialog.networkEdit()->text().toStdString(), "rfc2217://127.0.0.1:70");
    EXPECT_EQ(dialog.networkEdit()->cursorPosition(), 12);
    EXPECT_EQ(dialog.table()->currentRow(), 4);
    EXPECT_EQ(dialog.choice(5)->currentData().toString().toStdString(), "rfc2217://127.0.0.1:70");
    EXPECT_EQ(dialog.choice(3)->currentData().toString().toStdString(), first.path);
    EXPECT_EQ(dialog.choice(6)->currentData().toString().toStdString(), later.path);
    EXPECT_EQ(dialog.choice(1)->currentIndex(), 0);
    for (const int n : {1, 3, 6}) {
        ASSERT_EQ(dialog.choice(n)->count(), 4) << n;
        EXPECT_EQ(dialog.choice(n)->itemData(1).toString().toStdString(), early.path) << n;
    }

    // COM6's list is open on its first device when the device it has chosen goes away.
    dialog.table()->setFocus();
    dialog.table()->setCurrentCell(5, 3);
    QTest::keyClick(dialog.table(), Qt::Key_Space);
    QComboBox* com6 = dialog.choice(6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return com6->view()->isVisible(); }, 2000));
    QTest::keyClick(com6->view(), Qt::Key_Up);
    QTest::keyClick(com6->view(), Qt::Key_Up);
    ASSERT_EQ(com6->view()->currentIndex().data().toString().toStdString(), "ttyACM0  /dev/ttyACM0");
    present = {early, first};
    dialog.refresh();
    EXPECT_TRUE(com6->view()->isVisible());
    EXPECT_EQ(com6->view()->currentIndex().data().toString().toStdString(), "ttyACM0  /dev/ttyACM0");
    EXPECT_EQ(com6->currentText().toStdString(), "現在のﾘﾝｸ  /dev/ttyUSB1");
    EXPECT_EQ(dialog.choice(3)->count(), 3);  // (なし) and the two devices present
    QTest::keyClick(com6->view(), Qt::Key_Escape);
    EXPECT_EQ(com6->currentData().toString().toStdString(), later.path);

    // OK writes what was shown, the unplugged device's link too.
    dialog.accept();
    EXPECT_EQ(folder.read("ports/com5.net"), "rfc2217://127.0.0.1:70\n");
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com3"), first.path);
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com6"), later.path);
}

// A COM number relinked behind the window's back (by kavctl ports --assign) shows where it
// leads now; a row the user changed keeps the user's choice.
TEST(PortAssignWindow, ALinkChangedElsewhereIsFollowedUnlessTheUserChoseAnother) {
    testing::TempFolder folder;
    fs::create_directory(folder.path() + "/ports");
    const kav::ports::SerialDevice adapter{"/dev/ttyUSB0", "ttyUSB0", "Maker", "A", "1"};
    testing::ScriptedMessages messages;
    PortAssignDialog dialog(folder.path(), messages, nullptr,
                            [&] { return std::vector<kav::ports::SerialDevice>{adapter}; });
    dialog.choice(4)->setCurrentIndex(1);
    fs::create_symlink("/dev/ttyS9", folder.path() + "/ports/com3");
    fs::create_symlink("/dev/ttyS8", folder.path() + "/ports/com4");
    dialog.refresh();
    EXPECT_EQ(dialog.table()->item(2, 1)->text().toStdString(), "/dev/ttyS9");
    EXPECT_EQ(dialog.choice(3)->currentText().toStdString(), "現在のﾘﾝｸ  /dev/ttyS9");
    EXPECT_EQ(dialog.table()->item(3, 1)->text().toStdString(), "/dev/ttyS8");
    EXPECT_EQ(dialog.choice(4)->currentData().toString().toStdString(), adapter.path);
    dialog.accept();
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com3"), "/dev/ttyS9");
    EXPECT_EQ(fs::read_symlink(folder.path() + "/ports/com4"), adapter.path);
}

}  // namespace
}  // namespace kav::gui::ports

namespace kav::gui::ports {
namespace {

using model::DeviceModel;
using model::ParityCode;

// From the Tools menu to a read: the search finds the regulator, "この設定を使う" takes its
// settings, and the next Read reaches it.
TEST(BusScanCommand, TheSettingUsedIsWhatTheNextReadUses) {
    testing::SimulatedLine line{
        {{DeviceModel::KAV30E, 1, 7, kav::ports::LineSetting{19200, ParityCode::odd, 1}}}};
    ToolState state{line.port()};
    testing::ScriptedMessages messages;
    app::MainWindow window(state, messages, line.sharedFolder(), nullptr,
                           line.port().line.waitOnLine());
    window.setSettingsDialogRunner([&] {
        state.settings.timeoutMs = 200;
        return true;
    });
    window.show();

    testing::whenShown<BusScanDialog>([](BusScanDialog* d) {
        d->portChoice()->setCurrentIndex(2);
        d->firstAddress()->setValue(7);
        d->lastAddress()->setValue(7);
        QTest::mouseClick(d->startStopButton(), Qt::LeftButton);
        ASSERT_TRUE(testing::serveUntil([d] { return !d->scanning(); }));
        d->foundTable()->selectRow(0);
        QTest::mouseClick(d->useButton(), Qt::LeftButton);
    });
    window.runCommand(app::ids::busScan);
    EXPECT_EQ(state.settings.comNumber(), 3);
    EXPECT_EQ(state.settings.deviceAddress, 7);
    // The main window says what is now set.
    ASSERT_EQ(messages.shown, std::vector<std::string>{"通信設定を変更しました"});
    EXPECT_EQ(messages.details.back(),
              "ﾎﾟｰﾄ COM3、速度 19200、ﾊﾟﾘﾃｨ ODD、ｽﾄｯﾌﾟﾋﾞｯﾄ 1、機器ｱﾄﾞﾚｽ 7");

    window.runCommand(app::ids::readFromDevice);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "--- KAV30E ﾊﾟﾗﾒｰﾀ読出し終了 ---");
    EXPECT_EQ(state.currentModel, DeviceModel::KAV30E);
}

}  // namespace
}  // namespace kav::gui::ports
