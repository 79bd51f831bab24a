#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/monitor_window.h"
#include "gui/monitor/trend_graph_window.h"
#include "monitor/monitor_layout.h"
#include "support/scripted_messages.h"
#include "support/sim_fixture.h"

// The monitor's whole road: the window, its worker and the serial port over a pty against
// kavsim as a program, its registers fixed by --set, so the decoding is seen end to end.
namespace kav::gui::monitor {
namespace {

using Strings = std::vector<std::string>;

const Strings kav40Cycle{"0100", "0101", "0102", "0103", "0104", "0105",
                         "0106", "0107", "0108", "0109", "010A", "010B"};

class MonitorPty : public ::testing::Test {
protected:
    void open(const std::string& sharedFolder) {
        state.paths.sharedFolder = sharedFolder;
        state.settings.timeoutMs = 200;
        window = std::make_unique<MonitorWindow>(state, messages);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        spy = std::make_unique<QSignalSpy>(window.get(), &MonitorWindow::polled);
        identified = std::make_unique<QSignalSpy>(window.get(), &MonitorWindow::identified);
    }
    // A start is seen once the device has been identified.
    void pressStartStop() {
        button(ids::startStop)->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return identified->count() > 0; }, 10000));
    }
    // The registers of the next `count` polls.
    Strings polls(int count) {
        spy->clear();
        EXPECT_TRUE(QTest::qWaitFor([&] { return spy->count() >= count; }, 20000));
        Strings registers;
        for (const QList<QVariant>& signal : *spy) {
            registers.emplace_back(kav::monitor::monitorTable[signal.at(0).toInt()].registerText);
        }
        registers.resize(static_cast<std::size_t>(count));
        return registers;
    }
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(window->control(id)); }
    QCheckBox* check() const { return qobject_cast<QCheckBox*>(window->control(ids::recordCheck)); }
    QLabel* label(int id) const { return qobject_cast<QLabel*>(window->control(id)); }
    std::string text(int id) const { return label(id)->text().toStdString(); }
    std::string value(int row) const { return text(ids::valueControls[row]); }
    std::string lampState(int i) const {
        return label(ids::lamps[i])->accessibleDescription().toStdString();
    }
    std::string markerState(int row) const {
        return label(ids::rowMarkers[row])->accessibleDescription().toStdString();
    }

    ToolState state;
    testing::ScriptedMessages messages;
    std::unique_ptr<MonitorWindow> window;
    std::unique_ptr<QSignalSpy> spy;
    std::unique_ptr<QSignalSpy> identified;
};

TEST_F(MonitorPty, Kav40PollsItsTwelveRowsAndShowsWhatTheDeviceHolds) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder.path() + "/ports");
    testing::SubprocessSim sim(
        KAVSIM_PATH,
        {"--model", "KAV40",    "--options", "9",          "--link", folder.path() + "/ports/com1",
         "--set",   "0112=5",   "--set",     "013D=5",     "--set",  "0104=1200",
         "--set",   "0108=10",  "--set",     "0109=5",     "--set",  "0102=9",
         "--set",   "0103=400", "--set",     "0105=32767", "--set",  "0106=-32768",
         "--set",   "0100=640"});
    ASSERT_FALSE(sim.readyLine().empty());
    open(folder.path());
    pressStartStop();

    EXPECT_EQ(window->windowTitle(), "Monitor - KAV40 - ZC  ");
    EXPECT_EQ(button(ids::startStop)->text(), "モニタ終了");
    EXPECT_FALSE(check()->isEnabled());
    EXPECT_TRUE(state.port.isOpen());
    EXPECT_EQ(text(ids::outputLampsLabel), "AL/DO 出力");
    EXPECT_EQ(text(ids::outputLabel), "出力 ( × 0.1% )");
    EXPECT_EQ(polls(24), [] {
        Strings two = kav40Cycle;
        two.insert(two.end(), kav40Cycle.begin(), kav40Cycle.end());
        return two;
    }());

    EXPECT_EQ(value(0), "640");
    EXPECT_EQ(value(2), "----");  // below 10 with the selector at 90
    EXPECT_EQ(value(3), "----");  // the power follows the dashed current
    EXPECT_EQ(value(4), "1000");  // potentiometer range: clamped
    EXPECT_EQ(value(5), "HHHH");
    EXPECT_EQ(value(6), "LLLL");
    EXPECT_EQ(value(8), "O _ O _");
    EXPECT_EQ(value(9), "O _ O");
    const Strings lamps{lampState(0), lampState(1), lampState(2), lampState(3),
                        lampState(4), lampState(5), lampState(6)};
    EXPECT_EQ(lamps, (Strings{"off", "on", "off", "on", "on", "off", "on"}));
    // The last poll was 010B: its marker alone is lit.
    EXPECT_EQ(markerState(11), "on");
    EXPECT_EQ(markerState(10), "off");

    // Only the option query reaches the communication log.
    EXPECT_NE(state.commLog.text().find("001. PC->KAV: (STX)011R01160"), std::string::npos);
    EXPECT_EQ(state.commLog.text().find("R01100"), std::string::npos);
    EXPECT_EQ(state.commLog.text().find("009."), std::string::npos);

    // The graph has taken up the pairs: input clamped to 1000, output 640 as it is (mode 5).
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->graph()->series().input().back() >= 0; }, 3000));
    EXPECT_EQ(window->graph()->series().input().back(), 1000);
    EXPECT_EQ(window->graph()->series().output().back(), 640);
}

}  // namespace
}  // namespace kav::gui::monitor
