#include "gui/monitor/monitor_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/trend_graph_window.h"
#include "monitor/monitor_layout.h"
#include "support/scripted_messages.h"
#include "support/simulated_port.h"
#include "support/stepped_run.h"

namespace kav::gui::monitor {
namespace {

using model::DeviceModel;
using Strings = std::vector<std::string>;

const Strings kav40Cycle{"0100", "0101", "0102", "0103", "0104", "0105",
                         "0106", "0107", "0108", "0109", "010A", "010B"};
// The KAV30 skips 0101 and 0103 and ends at 0108, which makes a cycle of seven readings.
const Strings kav30Cycle{"0100", "0102", "0104", "0105", "0106", "0107", "0108"};

// Read in binary so that the line ends compare as written. A file that cannot be opened gives an
// empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The monitor window with simulated devices behind a scripted port and its run on the line's
// clock, stepped by the test, so nothing waits on real time and each test decides how many
// ticks go; the local clock moves one second per recording step. Each test adds the devices
// it talks to.
class MonitorWindowTest : public ::testing::Test {
protected:
    void open() {
        state.paths.sharedFolder = sim.sharedFolder();
        state.settings.timeoutMs = 50;
        window = std::make_unique<MonitorWindow>(
            state, messages, nullptr,
            [this] {
                ++clockSeconds;
                return kav::monitor::LocalTime{10, static_cast<int>(clockSeconds / 60 % 60),
                                               static_cast<int>(clockSeconds % 60)};
            },
            MonitorTime{&time, GraphTicks::stepped});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        spy = std::make_unique<QSignalSpy>(window.get(), &MonitorWindow::polled);
        identified = std::make_unique<QSignalSpy>(window.get(), &MonitorWindow::identified);
        ended = std::make_unique<QSignalSpy>(window.get(), &MonitorWindow::runEnded);
    }
    // The run goes on the worker: a start is seen once the device has been identified (or
    // the run has ended), a stop once the run has ended.
    void pressStartStop() {
        const bool wasRunning = window->running();
        const qsizetype identifiedBefore = identified->count();
        const qsizetype endedBefore = ended->count();
        button(ids::startStop)->click();
        EXPECT_TRUE(runUntil([&] {
            return ended->count() > endedBefore ||
                   (!wasRunning && identified->count() > identifiedBefore);
        }));
    }
    void closeAndWait() {
        button(ids::closeButton)->click();
        EXPECT_TRUE(runUntil([&] { return !window->isVisible(); }));
    }
    // Lets the run's waits pass one at a time, serving the window, until `done` holds; the
    // bound is only for a run that hangs.
    bool runUntil(const std::function<bool()>& done) { return testing::runUntil(time, done); }
    // The registers of the next `count` polls.
    Strings polls(int count) {
        spy->clear();
        EXPECT_TRUE(runUntil([&] { return spy->count() >= count; }));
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
    bool hidden(int id) const { return window->control(id)->isHidden(); }

    testing::SimulatedLine sim;
    ToolState state{sim.port()};
    testing::UiWaker waker;
    testing::SteppedLineTime time{sim.port().line, waker.waker()};
    testing::ScriptedMessages messages;
    long clockSeconds = 0;
    std::unique_ptr<MonitorWindow> window;
    std::unique_ptr<QSignalSpy> spy;
    std::unique_ptr<QSignalSpy> identified;
    std::unique_ptr<QSignalSpy> ended;
};

TEST_F(MonitorWindowTest, OpensStoppedWithPlaceholdersDarkLampsAndAHiddenGraph) {
    sim.add({DeviceModel::KAV40, 0, 1});
    open();
    EXPECT_EQ(window->size(), QSize(630, 280));
    EXPECT_EQ(window->windowTitle(), "Monitor");
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(value(row), "xxxx") << row;
        EXPECT_EQ(markerState(row), "off") << row;
        EXPECT_EQ(label(ids::rowMarkers[row])->accessibleName().toStdString(),
                  std::string(ids::rowNames[row]));
    }
    const char* lampNames[] = {"AL1", "AL2", "DO1", "DO2", "DI1", "DI2", "DI3"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(lampState(i), "off") << i;
        EXPECT_EQ(label(ids::lamps[i])->accessibleName().toStdString(), lampNames[i]);
        EXPECT_FALSE(label(ids::lamps[i])->pixmap().isNull());
    }
    EXPECT_EQ(label(ids::valueControls[0])->accessibleName(), "OUT");
    EXPECT_FALSE(check()->isChecked());
    EXPECT_TRUE(check()->isEnabled());
    EXPECT_EQ(button(ids::startStop)->text(), "モニタ開始");
    EXPECT_EQ(text(ids::statusText), "");
    auto* bar = qobject_cast<QProgressBar*>(window->control(ids::progressBar));
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->value(), 0);
    ASSERT_NE(window->graph(), nullptr);
    EXPECT_FALSE(window->graph()->isVisible());
    EXPECT_FALSE(window->running());

    // Enter and Esc reach the focused control and leave the monitor open; Enter leaves the
    // graph open, Esc hides it as OK does.
    button(ids::graphButton)->click();
    ASSERT_TRUE(window->graph()->isVisible());
    for (QWidget* w :
         {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->graph())}) {
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Enter);
    }
    QTest::keyClick(window.get(), Qt::Key_Escape);
    button(ids::startStop)->setFocus();
    QTest::keyClick(button(ids::startStop), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->graph()->isVisible());
    EXPECT_FALSE(window->running());
    QTest::keyClick(window->graph(), Qt::Key_Escape);
    EXPECT_FALSE(window->graph()->isVisible());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MonitorWindowTest, AKav30StartedAfterAKav40HidesItsMissingRowsAndKeepsTheKav40Values) {
    // The last number is the device's address. Both devices share the line, and `deviceAddress`
    // decides which one a start talks to.
    sim.add({DeviceModel::KAV40, 9, 1}).setRegister(0x0114, 91);
    sim.add({DeviceModel::KAV30, 1, 2}).setRegister(0x0102, 15);
    open();
    pressStartStop();
    polls(3);
    pressStartStop();
    EXPECT_FALSE(state.port.isOpen());

    state.settings.deviceAddress = 2;
    pressStartStop();
    EXPECT_EQ(window->windowTitle(), "Monitor - KAV30");
    EXPECT_EQ(text(ids::outputLampsLabel), "AL 出力");
    // Fourteen polls are two rounds of seven, which shows that the cycle starts again at 0100
    // without reading a hidden row in between.
    EXPECT_EQ(polls(14), [] {
        Strings two = kav30Cycle;
        two.insert(two.end(), kav30Cycle.begin(), kav30Cycle.end());
        return two;
    }());
    // 15 is below the threshold of 20 that the KAV40's selector 91 chose.
    EXPECT_EQ(value(2), "----");
    for (int id :
         {1352, 1272, 1367, 1353, 1274, 1369, 1354, 1397, 1283, 1375, 1321, 1363, 1322, 1323,
          1364, 1365, 1406, 1324, 1325, 1360, 1361, 1362, 1355, 1284, 1376, 1356, 1285, 1377}) {
        EXPECT_TRUE(hidden(id)) << id;
    }
    for (int id : {1271, 1273, 1275, 1278, 1407, 1359, 1366, 1374}) EXPECT_FALSE(hidden(id)) << id;
    pressStartStop();

    // Returning to the KAV40 in the same window must bring back the rows and the label that the
    // KAV30 took away.
    state.settings.deviceAddress = 1;
    pressStartStop();
    EXPECT_EQ(window->windowTitle(), "Monitor - KAV40 - V-FB");
    for (int id : {1352, 1272, 1283, 1363, 1406, 1324, 1325, 1360, 1361, 1362, 1285}) {
        EXPECT_FALSE(hidden(id)) << id;
    }
    EXPECT_EQ(text(ids::outputLampsLabel), "AL/DO 出力");
    EXPECT_EQ(polls(1), Strings{"0100"});
}

TEST_F(MonitorWindowTest, AKav30EShowsItsDigitalInputRow) {
    sim.add({DeviceModel::KAV30E, 0, 1});
    open();
    pressStartStop();
    EXPECT_EQ(window->windowTitle(), "Monitor - KAV30E");
    // Eight readings: the KAV30's seven and 0109, the digital inputs. 0101 and 0103 are still left
    // out.
    EXPECT_EQ(polls(8), (Strings{"0100", "0102", "0104", "0105", "0106", "0107", "0108", "0109"}));
    for (int id : {1354, 1397, 1283, 1375, 1321, 1363}) EXPECT_FALSE(hidden(id)) << id;
    for (int id : {1322, 1323, 1364, 1365, 1360, 1272}) EXPECT_TRUE(hidden(id)) << id;
    // No load current detection: its row gets no answer.
    EXPECT_EQ(value(2), "xxxx");
}

TEST_F(MonitorWindowTest, StopClosesThePortAndKeepsTheValuesUntilTheirRowsAreReadAgain) {
    sim::Regulator& device = sim.add({DeviceModel::KAV40, 0, 1});
    device.setRegister(0x0100, 640);
    open();
    check()->setChecked(true);
    pressStartStop();
    polls(4);
    EXPECT_FALSE(text(ids::statusText).empty());
    pressStartStop();

    EXPECT_FALSE(state.port.isOpen());
    EXPECT_FALSE(window->running());
    EXPECT_EQ(button(ids::startStop)->text(), "モニタ開始");
    // Stopping also clears the tick, so the next start does not record unless the box is ticked
    // again.
    EXPECT_TRUE(check()->isEnabled());
    EXPECT_FALSE(check()->isChecked());
    EXPECT_EQ(text(ids::statusText), "");
    EXPECT_FALSE(window->recorder().fileOpen());
    for (int row = 0; row < 12; ++row) EXPECT_EQ(markerState(row), "off") << row;
    EXPECT_EQ(value(0), "640");
    EXPECT_EQ(window->windowTitle(), "Monitor - KAV40 - V-FB");
    EXPECT_FALSE(window->graph()->series().pairPending());

    // Changed while the monitor is stopped: the box keeps showing 640 until the new run reads
    // 0100, its first poll, and then shows 10.
    device.setRegister(0x0100, 10);
    pressStartStop();
    EXPECT_EQ(polls(1), Strings{"0100"});
    EXPECT_EQ(value(0), "10");
}

TEST_F(MonitorWindowTest, APortThatDoesNotOpenLeavesTheMonitorStopped) {
    sim.port().openResult = link::PortOpenResult::missing;
    open();
    pressStartStop();
    // An assertion that ends the test, because front() on an empty list is undefined. No device is
    // identified here, so pressStartStop() came back through runEnded.
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.front(), "ポートが利用できません");
    EXPECT_FALSE(window->running());
    EXPECT_EQ(button(ids::startStop)->text(), "モニタ開始");
    EXPECT_TRUE(check()->isEnabled());
    EXPECT_FALSE(window->running());
}

TEST_F(MonitorWindowTest, ClosingWhileRecordingClosesTheFileThePortAndTheGraph) {
    sim::Regulator& device = sim.add({DeviceModel::KAV40, 0, 1});
    device.setRegister(0x0100, 640);
    device.setRegister(0x0104, 350);
    state.settings.sampleInterval = 10;
    state.settings.recordDuration = 600;
    open();
    check()->setChecked(true);
    pressStartStop();
    EXPECT_EQ(text(ids::statusText), "10sec-sample 10min-log ");
    polls(26);  // 26 counted seconds: two samples
    EXPECT_TRUE(window->recorder().fileOpen());
    auto* bar = qobject_cast<QProgressBar*>(window->control(ids::progressBar));
    // Two samples 10 s apart are 20 of 600 seconds, and 20 / 600 of the bar's 1000 is 33.3, shown
    // as 33.
    EXPECT_EQ(bar->value(), 33);

    // QPointer turns null when its object is deleted, so the check after closing proves that the
    // graph is destroyed, not just hidden.
    QPointer<TrendGraphWindow> graph = window->graph();
    closeAndWait();
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_FALSE(window->recorder().fileOpen());
    EXPECT_TRUE(graph.isNull());

    const std::string path = sim.sharedFolder() + "/datalog.csv";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // flock belongs to one opening of a file, so this second opening would be refused even within
    // the same process if the recorder still held its lock. LOCK_NB makes that a failure instead
    // of a wait.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // nobody holds it any more
    ::close(fd);
    const std::string content = fileText(path);
    EXPECT_EQ(content.rfind("Time, Input, Output\r\n", 0), 0u);
    // The columns are input, then output: 350 from register 0104 and 640 from 0100. The time
    // before them is left open.
    EXPECT_NE(content.find(",350,640\r\n"), std::string::npos) << content;
    // One heading line and two samples.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 3);
}

TEST_F(MonitorWindowTest, ARecordingFileHeldElsewhereIsReportedAndTheMonitorRunsOn) {
    sim.add({DeviceModel::KAV30, 1, 1});
    const std::string path = sim.sharedFolder() + "/datalog.csv";
    // The temporary stream is closed at the end of this statement, so the text is in the file and
    // the file exists before it is opened and locked below.
    std::ofstream(path) << "held\r\n";
    const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    open();
    check()->setChecked(true);
    pressStartStop();
    // Comparing the whole list also shows that the failure is reported once, not again for later
    // samples.
    EXPECT_EQ(messages.shown, Strings{"ログファイルを作成できません"});
    EXPECT_EQ(text(ids::statusText), "10sec-sample 10min-log ");
    EXPECT_EQ(polls(7), kav30Cycle);
    // The recorder must not empty the file before it has the lock, or the holder's content would
    // be lost.
    EXPECT_EQ(fileText(path), "held\r\n");
    ::close(holder);
}

TEST_F(MonitorWindowTest, AnUntickedBoxLeavesAnExistingRecordingAlone) {
    sim.add({DeviceModel::KAV40, 0, 1});
    // Uses the same name a recording would use, so even an unticked start that merely created the
    // file would show up as lost text.
    const std::string path = sim.sharedFolder() + "/datalog.csv";
    std::ofstream(path) << "an earlier recording\r\n";
    open();
    pressStartStop();
    polls(12);
    pressStartStop();
    EXPECT_EQ(fileText(path), "an earlier recording\r\n");
    EXPECT_EQ(text(ids::statusText), "");
}

TEST_F(MonitorWindowTest, TheGraphHidesByOkAndComesBackWithItsTraces) {
    sim::Regulator& device = sim.add({DeviceModel::KAV30, 0, 1});
    device.setRegister(0x0104, 300);
    open();
    pressStartStop();
    button(ids::graphButton)->click();
    TrendGraphWindow* graph = window->graph();
    ASSERT_TRUE(graph->isVisible());
    EXPECT_EQ(graph->windowTitle(), "グラフ表示");
    // The graph takes up what it was handed at its next tick.
    ASSERT_TRUE(runUntil([&] {
        graph->tick();
        return graph->series().input()[554] == 300;
    }));

    qobject_cast<QPushButton*>(graph->control(graphIds::ok))->click();
    EXPECT_FALSE(graph->isVisible());
    graph->close();  // the close box of a hidden window changes nothing
    button(ids::graphButton)->click();
    EXPECT_TRUE(graph->isVisible());
    EXPECT_EQ(graph->series().input()[554], 300);
    button(ids::graphButton)->click();
    EXPECT_FALSE(graph->isVisible());
}

// The device stops answering after its first cycle and a bit: once a whole cycle went
// unanswered the lamps go dark and the status line says so; the recording leaves the values
// it no longer has empty.
TEST_F(MonitorWindowTest, LostContactDarkensTheLampsAndRecordsEmptyCells) {
    sim::Regulator& device = sim.add({DeviceModel::KAV40, 0, 1});
    device.setRegister(0x0100, 640);
    device.setRegister(0x0104, 350);
    device.setRegister(0x0108, 10);
    device.setRegister(0x0109, 5);
    state.settings.sampleInterval = 10;
    state.settings.recordDuration = 600;
    open();
    // Ten start-up reads, then one cycle of ten rows and two more.
    sim.hangUpAfter(22);
    check()->setChecked(true);
    pressStartStop();
    polls(10);
    // The lamps show bits, lowest first. The first four take register 0108: 10 is binary 1010, so
    // off, on, off, on. The last three take 0109: 5 is binary 101, so on, off, on.
    const Strings lit{lampState(0), lampState(1), lampState(2), lampState(3),
                      lampState(4), lampState(5), lampState(6)};
    EXPECT_EQ(lit, (Strings{"off", "on", "off", "on", "on", "off", "on"}));
    EXPECT_EQ(text(ids::statusText), "10sec-sample 10min-log ");

    // Rows 0100 and 0101 answered after the cycle, then nothing: nine failures keep the lamps.
    polls(11);
    EXPECT_EQ(lampState(1), "on");
    EXPECT_EQ(text(ids::statusText), "10sec-sample 10min-log ");
    // The tenth failure in a row completes a cycle of ten without an answer, and that is what
    // darkens the lamps.
    polls(1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(lampState(i), "off") << i;
    EXPECT_EQ(text(ids::statusText), "応答なし");
    // 0100 comes round every ten polls. It answered at polls 1 and 11 and failed at 21, so its old
    // 640 has been replaced.
    EXPECT_EQ(value(0), "xxxx");
    polls(8);  // 0100 and 0104 read again, without answer, before the sample at 30
    pressStartStop();
    EXPECT_EQ(text(ids::statusText), "");

    const std::string content = fileText(sim.sharedFolder() + "/datalog.csv");
    // The sample at 10 falls after the first full cycle, when both values are known. By the one at
    // 30 both registers have failed, and the cells stay empty instead of repeating old values.
    EXPECT_NE(content.find(":10,350,640\r\n"), std::string::npos) << content;
    EXPECT_NE(content.find(":30,,\r\n"), std::string::npos) << content;
    EXPECT_EQ(content.find("-32768"), std::string::npos) << content;
}

// The line goes 2 s into the run and is there again from 4 s: the status line says so, the
// rows and the recording take the gap as not answered while the port is opened again, and once
// the line is back the device is identified anew and polled as before.
TEST_F(MonitorWindowTest, ALostLineIsShownInTheStatusAndTheMonitorCarriesOnOnceItIsBack) {
    using testing::ScriptedLink;
    sim::Regulator& device = sim.add({DeviceModel::KAV30, 0, 1});
    device.setRegister(0x0100, 640);
    device.setRegister(0x0104, 350);
    sim.port().dropLine(ScriptedLink::start + std::chrono::seconds(2),
                        ScriptedLink::start + std::chrono::seconds(4));
    state.settings.sampleInterval = 10;
    state.settings.recordDuration = 600;
    open();
    check()->setChecked(true);
    pressStartStop();
    const std::string recording = "10sec-sample 10min-log ";
    EXPECT_EQ(text(ids::statusText), recording);
    const qsizetype identifiedBefore = identified->count();
    EXPECT_TRUE(runUntil([&] { return text(ids::statusText) == "回線が切断されました"; }));
    EXPECT_TRUE(runUntil([&] { return value(0) == "xxxx"; }));
    EXPECT_EQ(identified->count(), identifiedBefore);

    EXPECT_TRUE(runUntil([&] { return identified->count() > identifiedBefore; }));
    EXPECT_EQ(window->windowTitle(), "Monitor - KAV30");
    EXPECT_EQ(polls(7), kav30Cycle);
    EXPECT_EQ(value(0), "640");
    EXPECT_EQ(text(ids::statusText), recording);
    pressStartStop();
    EXPECT_FALSE(state.port.isOpen());
    // The same port only: opened by its number once, then only opened again.
    EXPECT_GE(sim.port().reopens, 2);
    EXPECT_EQ(sim.port().opens, 1 + sim.port().reopens);

    const std::string content = fileText(sim.sharedFolder() + "/datalog.csv");
    const std::size_t gap = content.find(",,\r\n");
    EXPECT_NE(gap, std::string::npos) << content;
    EXPECT_NE(content.find(",350,640\r\n", gap), std::string::npos) << content;
}

// What a screen reader and a keyboard reach: each value box tells its value, the check box and
// the buttons do through their accessible actions what a click does, Tab goes down the left
// column, then the right one, then the buttons, skipping what the model hides.
TEST_F(MonitorWindowTest, ScreenReaderAndKeyboardReachEveryValueAndControl) {
    sim.add({DeviceModel::KAV40, 9, 1}).setRegister(0x0104, 350);
    sim.add({DeviceModel::KAV30, 0, 2});
    open();

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(check());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->actionInterface(), nullptr);
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(check()->isChecked());
    QAccessibleInterface* start = QAccessible::queryAccessibleInterface(button(ids::startStop));
    const qsizetype before = identified->count();
    start->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(runUntil([&] { return identified->count() > before; }));
    EXPECT_EQ(text(ids::statusText), "10sec-sample 10min-log ");  // recording, as ticked
    polls(12);

    QAccessibleInterface* input =
        QAccessible::queryAccessibleInterface(label(ids::valueControls[4]));
    EXPECT_EQ(input->text(QAccessible::Name), "INP");
    EXPECT_EQ(input->text(QAccessible::Description), "350");
    QAccessibleInterface* lamps =
        QAccessible::queryAccessibleInterface(window->control(ids::inputLampsBox));
    EXPECT_EQ(lamps->text(QAccessible::Name), "DＩ 入力");
    EXPECT_EQ(lamps->text(QAccessible::Description), "DI1 off, DI2 off, DI3 off");
    pressStartStop();

    const auto tabStops = [&] {
        Strings stops;
        label(ids::valueControls[0])->setFocus();
        for (int i = 0; i < 18; ++i) {
            QWidget* focused = QApplication::focusWidget();
            stops.push_back(focused->objectName().isEmpty()
                                ? focused->accessibleName().toStdString()
                                : focused->objectName().toStdString());
            if (i > 0 && stops.back() == stops.front()) break;
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return stops;
    };
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(tabStops(),
              (Strings{"1271", "1272", "1273", "1274", "1275", "1276", "1277", "1278", "AL/DO 出力",
                       "1397", "1284", "1285", "1279", "1378", "1281", "1351", "1271"}));
    state.settings.deviceAddress = 2;
    pressStartStop();
    pressStartStop();
    EXPECT_EQ(tabStops(), (Strings{"1271", "1273", "1275", "1276", "1277", "1278", "AL 出力",
                                   "1279", "1378", "1281", "1351", "1271"}));
}

}  // namespace
}  // namespace kav::gui::monitor
