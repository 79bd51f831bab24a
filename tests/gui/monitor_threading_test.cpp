#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "gui/monitor/monitor_window.h"
#include "gui/monitor/monitor_ids.h"
#include "support/scripted_messages.h"
#include "support/sim_fixture.h"

namespace kav::gui::monitor {
namespace {

// The monitor's worker and the window's hand-overs, with clicks that land while an exchange is
// in flight: what ThreadSanitizer watches in its build.
class MonitorThreading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.started()) << sim.error();
        state.paths.sharedFolder = sim.sharedFolder();
        state.settings.timeoutMs = 200;  // the KAV40's start-up reads wait out the timeout
        window = std::make_unique<Cmon>(state, messages);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(window->control(id)); }

    testing::InProcessSim sim{model::DeviceModel::KAV40, 9};
    ToolState state;
    testing::ScriptedMessages messages;
    std::unique_ptr<Cmon> window;
};

TEST_F(MonitorThreading, StopAndCloseWaitForTheExchangeInFlightWhileTheWindowTakesClicks) {
    QSignalSpy ended(window.get(), &Cmon::runEnded);
    QSignalSpy polled(window.get(), &Cmon::polled);

    // A stop during the start-up reads ends the run after the read in flight.
    button(ids::startStop)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(ids::startStop)->text() == "モニタ終了"; }));
    QTest::qWait(50);
    button(ids::startStop)->click();
    button(ids::startStop)->click();  // a second click while stopping changes nothing
    // Meanwhile the window answers: the graph comes and goes.
    button(ids::graphButton)->click();
    EXPECT_TRUE(window->graph()->isVisible());
    button(ids::graphButton)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 5000));
    EXPECT_FALSE(window->running());
    EXPECT_EQ(polled.count(), 0);
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_EQ(button(ids::startStop)->text(), "モニタ開始");

    // Started again and polling, then closed in the middle of a tick.
    button(ids::startStop)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return polled.count() >= 2; }, 10000));
    QTest::qWait(90);
    button(ids::closeButton)->click();
    EXPECT_TRUE(window->running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(state.port.isOpen());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MonitorThreading, AWindowDestroyedWhileRunningEndsItsRunFirst) {
    QSignalSpy polled(window.get(), &Cmon::polled);
    button(ids::startStop)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return polled.count() >= 1; }, 10000));
    window.reset();
    EXPECT_FALSE(state.port.isOpen());
}

}  // namespace
}  // namespace kav::gui::monitor
