#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "gui/app/command_ids.h"
#include "gui/app/main_window.h"
#include "gui/ports/bus_scan_dialog.h"
#include "gui/worker/open_on_worker.h"
#include "link/net_address.h"
#include "ports/com_link.h"
#include "support/scripted_messages.h"
#include "support/scripted_port.h"
#include "support/stepped_run.h"
#include "support/temp_folder.h"
#include "support/when_shown.h"

namespace kav::gui {
namespace {

// An open that blocks until the test lets it go, as a network line's connect does. An open
// wrongly run in the UI thread passes at once, so that the test fails rather than hangs.
class Gate {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        entered_ = true;
        if (std::this_thread::get_id() == ui_) return;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    // From the UI thread: waits until the open has come to the gate (no time passes there).
    void awaitEntered() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool released() {
        const std::lock_guard lock(mutex_);
        return released_;
    }

private:
    const std::thread::id ui_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

class GatedPort final : public testing::ScriptedPort {
public:
    Gate gate;
    link::ComOpenResult openPort(const model::CommSettings& settings,
                                 const std::string& sharedFolder) override {
        gate.pass();
        return ScriptedPort::openPort(settings, sharedFolder);
    }
};

QDialog* shownNote() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "connectingNote" && w->isVisible()) return static_cast<QDialog*>(w);
    }
    return nullptr;
}

std::string noteText(QDialog* note) {
    return note->findChild<QLabel*>("connectingText")->text().toStdString();
}

TEST(OpenOnWorker, ALocalDeviceOpensInTheUiThreadWithNothingShown) {
    QWidget window;
    worker::OpenOnWorker runner(&window, std::chrono::milliseconds(0));
    std::thread::id openedOn;
    runner.run({}, [&] {
        openedOn = std::this_thread::get_id();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    });
    EXPECT_EQ(openedOn, std::this_thread::get_id());
    EXPECT_EQ(shownNote(), nullptr);
}

// While the open is held, the UI thread goes on serving events: timers run, the note shows
// with the wait cursor, a click on a window's button is held back; then the open ends, the
// note goes and the cursor is restored.
TEST(OpenOnWorker, TheUiThreadServesEventsWhileANetworkOpenBlocks) {
    QWidget window;
    auto* button = new QPushButton("x", &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    worker::OpenOnWorker runner(&window, std::chrono::milliseconds(0));
    Gate gate;
    std::thread::id openedOn;
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    std::string shownText;
    bool waitCursor = false;
    testing::whenShown<QDialog>([&](QDialog* note) {
        gate.awaitEntered();
        shownText = noteText(note);
        waitCursor = QApplication::overrideCursor() &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QTest::mouseClick(button, Qt::LeftButton);
        gate.release();
    });
    runner.run("127.0.0.1:4001", [&] {
        openedOn = std::this_thread::get_id();
        gate.pass();
    });

    EXPECT_TRUE(gate.released());
    EXPECT_NE(openedOn, std::this_thread::get_id());
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(shownText, "127.0.0.1:4001 に接続しています...");
    EXPECT_TRUE(waitCursor);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(shownNote(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// Read, Write and the comparison with the device through a COM number that leads to a network
// line: the window keeps painting while the connect hangs, and once it gives up the port
// message follows exactly as before.
TEST(OpenOnWorker, EachDeviceCommandOverANetworkLineKeepsTheWindowPaintedAndThenSaysWhy) {
  for (const int command : {app::ids::readFromDevice, app::ids::writeToDevice,
                            app::ids::compareWithDevice}) {
    SCOPED_TRACE(command);
    testing::TempFolder folder;
    const link::NetAddress server = *link::parseNetAddress("tcp://127.0.0.1:4001").address;
    ASSERT_EQ(kav::ports::assignComNetwork(folder.path(), 3, server),
              kav::ports::ComLinkResult::done);

    GatedPort port;
    port.openResult = link::PortOpenResult::connectTimedOut;
    ToolState state(port);
    state.paths.sharedFolder = folder.path();
    testing::ScriptedMessages messages;
    app::MainWindow window(state, messages, folder.path());
    window.setSettingsDialogRunner([&] {
        state.settings.setComNumber(3);
        return true;
    });
    window.setOpenNoteDelay(std::chrono::milliseconds(0));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    window.installEventFilter(&counter);
    std::string shownText;
    int paintsBefore = -1;
    int paintsWhileOpening = -1;
    testing::whenShown<QDialog>([&](QDialog* note) {
        port.gate.awaitEntered();
        shownText = noteText(note);
        paintsBefore = counter.paints;
        window.update();
        QTimer::singleShot(0, [&] {
            paintsWhileOpening = counter.paints;
            port.gate.release();
        });
    });
    window.runCommand(command);

    EXPECT_EQ(shownText, "127.0.0.1:4001 に接続しています...");
    EXPECT_GT(paintsWhileOpening, paintsBefore);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "ポートが利用できません");
    EXPECT_NE(messages.details[0].find("127.0.0.1:4001 から応答がありません。"), std::string::npos)
        << messages.details[0];
    EXPECT_EQ(shownNote(), nullptr);
    EXPECT_EQ(port.opens, 1);
  }
}

// Close while the bus scan's open hangs returns at once; the window goes when the scan has
// ended, with nothing said.
TEST(OpenOnWorker, CloseDuringTheBusScansOpenDoesNotWaitForTheLine) {
    testing::TempFolder folder;
    GatedPort port;
    ToolState state(port);
    state.paths.sharedFolder = folder.path();
    testing::ScriptedMessages messages;
    ports::BusScanDialog dialog(state, messages, nullptr, port.line.waitOnLine());
    dialog.show();
    dialog.firstAddress()->setValue(1);
    dialog.lastAddress()->setValue(1);
    QTest::mouseClick(dialog.startStopButton(), Qt::LeftButton);
    // The worker hands over the setting it tries, then opens with no hand-over between.
    ASSERT_TRUE(testing::serveUntil([&] { return !dialog.statusText()->text().isEmpty(); }));
    port.gate.awaitEntered();

    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.scanning());
    port.gate.release();
    ASSERT_TRUE(testing::serveUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(state.port.isOpen());
}

}  // namespace
}  // namespace kav::gui
