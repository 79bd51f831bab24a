#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "gui/monitor/monitor_ids.h"
#include "gui/monitor/monitor_window.h"
#include "support/scripted_messages.h"
#include "support/simulated_port.h"
#include "support/stepped_run.h"

namespace kav::gui::monitor {
namespace {

// Holds the monitor's worker inside an exchange, its request sent and no reply yet, until the
// test lets it go: clicks then land while the exchange is in flight, whatever the machine's speed.
class ExchangeGate {
public:
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            closed_ = false;
        }
        changed_.notify_all();
    }
    bool holding() {
        std::lock_guard lock(mutex_);
        return holding_;
    }
    std::function<void()> onHold;  // on the worker, as a request is held
    // On the worker, as each request goes out; a held request wakes the test's event loop.
    void pass() {
        std::unique_lock lock(mutex_);
        holding_ = closed_;
        if (holding_ && onHold) onHold();
        changed_.wait(lock, [this] { return !closed_; });
        holding_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
    bool holding_ = false;
};

// The monitor's worker and the window's hand-overs, with clicks that land while an exchange is
// in flight: what ThreadSanitizer watches in its build. The device is simulated behind a
// scripted port whose requests pass the gate; the run's waits pass on the line's clock as the
// test steps them.
class MonitorThreading : public ::testing::Test {
protected:
    void SetUp() override {
        state.paths.sharedFolder = sim.sharedFolder();
        gate.onHold = waker.waker();
        auto answer = sim.port().line.responder;
        sim.port().line.responder = [this, answer](const std::string& request) {
            gate.pass();
            return answer(request);
        };
        window = std::make_unique<MonitorWindow>(state, messages, nullptr,
                                                 kav::monitor::systemLocalTime,
                                                 MonitorTime{&time, GraphTicks::stepped});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // A test that stopped half-way must not leave the worker held while the window joins it.
    void TearDown() override { gate.open(); }
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(window->control(id)); }
    bool runUntil(const std::function<bool()>& done) { return testing::runUntil(time, done); }

    testing::SimulatedDevice sim{model::DeviceModel::KAV40, 9};
    ToolState state{sim.port()};
    testing::UiWaker waker;
    testing::SteppedLineTime time{sim.port().line, waker.waker()};
    ExchangeGate gate;
    testing::ScriptedMessages messages;
    std::unique_ptr<MonitorWindow> window;
};

TEST_F(MonitorThreading, StopAndCloseWaitForTheExchangeInFlightWhileTheWindowTakesClicks) {
    QSignalSpy ended(window.get(), &MonitorWindow::runEnded);
    QSignalSpy polled(window.get(), &MonitorWindow::polled);

    // A stop during the start-up reads ends the run after the read in flight.
    gate.close();
    button(ids::startStop)->click();
    ASSERT_TRUE(runUntil([&] { return gate.holding(); }));
    EXPECT_EQ(button(ids::startStop)->text(), "モニタ終了");
    button(ids::startStop)->click();
    button(ids::startStop)->click();  // a second click while stopping changes nothing
    // Meanwhile the window answers: the graph comes and goes.
    button(ids::graphButton)->click();
    EXPECT_TRUE(window->graph()->isVisible());
    button(ids::graphButton)->click();
    EXPECT_TRUE(window->running());
    gate.open();
    ASSERT_TRUE(runUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(window->running());
    EXPECT_EQ(polled.count(), 0);
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_EQ(button(ids::startStop)->text(), "モニタ開始");

    // Started again and polling, then closed in the middle of a tick.
    button(ids::startStop)->click();
    ASSERT_TRUE(runUntil([&] { return polled.count() >= 2; }));
    gate.close();
    ASSERT_TRUE(runUntil([&] { return gate.holding(); }));
    button(ids::closeButton)->click();
    EXPECT_TRUE(window->running());
    EXPECT_TRUE(window->isVisible());
    gate.open();
    ASSERT_TRUE(runUntil([&] { return !window->isVisible(); }));
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MonitorThreading, AWindowDestroyedWhileRunningEndsItsRunFirst) {
    QSignalSpy polled(window.get(), &MonitorWindow::polled);
    button(ids::startStop)->click();
    ASSERT_TRUE(runUntil([&] { return polled.count() >= 1; }));
    window.reset();
    EXPECT_FALSE(state.port.isOpen());
}

}  // namespace
}  // namespace kav::gui::monitor
