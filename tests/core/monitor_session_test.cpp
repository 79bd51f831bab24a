#include "monitor/monitor_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "link/port_texts.h"
#include "model/catalogue.h"
#include "support/scripted_link.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"

namespace kav::monitor {
namespace {

using testing::ScriptedLink;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

// One timeline of everything a run does: line, requests, waits and what the window is told,
// with time that moves only by the waits and by each exchange's `exchangeTime`.
struct Timeline {
    Strings events;
    SessionTime::Clock::time_point now{};
    // At 0 an exchange takes no time, and the event times are then sums of the waits alone.
    std::chrono::milliseconds exchangeTime{0};

    long sinceStart() const {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
    }
};

struct ScriptedTime final : SessionTime {
    explicit ScriptedTime(Timeline& t) : timeline(t) {}
    Clock::time_point now() override { return timeline.now; }
    // The order matters: the user acts first, then `cut` is asked, and a wait that is cut leaves
    // no event and does not move the time. A deadline already passed is logged as "wait 0" and
    // leaves the clock where it is, so time does not run backwards.
    void waitUntil(Clock::time_point deadline, const std::function<bool()>& cut) override {
        if (onWait) onWait();  // the user acts while the session waits
        if (cut && cut()) return;
        const auto span =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - timeline.now);
        timeline.events.push_back("wait " + std::to_string(span.count() > 0 ? span.count() : 0));
        if (deadline > timeline.now) timeline.now = deadline;
    }
    // Nothing to wake: the session runs on the test's own thread, and `waitUntil` returns by
    // itself.
    void wake() override {}
    Timeline& timeline;
    std::function<void()> onWait;
};

// The scripted device on a line that opens as told; `onRequest` plays the user meanwhile (a
// click while the exchange is in flight).
struct ScriptedLine final : MonitorLine {
    explicit ScriptedLine(Timeline& t) : timeline(t) {}

    struct TimedLink final : ScriptedLink {
        explicit TimedLink(ScriptedLine& l) : line(l) {}
        bool sendFrame(const std::uint8_t* bytes, std::size_t length) override {
            // The base class has to record the frame first, since `asked().back()` is then this
            // very request. The time moves on before `onRequest`, so a click comes after the
            // exchange time has been added but before the session handles the reply.
            const bool sent = ScriptedLink::sendFrame(bytes, length);
            line.timeline.events.push_back(asked().back());
            line.timeline.now += line.timeline.exchangeTime;
            if (line.onRequest) line.onRequest(asked().back());
            return sent;
        }
        ScriptedLine& line;
    };

    bool open() override {
        timeline.events.push_back(opens ? "open" : "open failed");
        return opens;
    }
    bool reopen() override {
        const bool back = refusedReopens == 0;
        if (back) device.lost = false;
        if (!back) --refusedReopens;
        timeline.events.push_back(std::string(back ? "reopen" : "reopen refused") + " at " +
                                  std::to_string(timeline.sinceStart()));
        return back;
    }
    void close() override { timeline.events.push_back("close"); }
    link::Link& link() override { return device; }

    Timeline& timeline;
    bool opens = true;
    int refusedReopens = 0;  // reopen() fails this many times before the line is back
    std::function<void(const std::string&)> onRequest;
    TimedLink device{*this};
};

struct RecordingView final : MonitorView {
    explicit RecordingView(Timeline& t) : timeline(t) {}
    void opened(const std::string& status) override {
        timeline.events.push_back("opened '" + status + "'");
    }
    void identified(const StartResult& result) override {
        timeline.events.push_back("identified " +
                                  (result.identity ? monitorTitle(result.identity) : "-"));
    }
    void polled(const TickResult& tick) override {
        timeline.events.push_back("polled " + tick.poll.text + " at " +
                                  std::to_string(timeline.sinceStart()));
        ticks.push_back(tick);
        if (onPolled) onPolled(ticks.size());
    }
    void stopped() override { timeline.events.push_back("stopped"); }

    Timeline& timeline;
    std::vector<TickResult> ticks;
    std::function<void(std::size_t)> onPolled;
};

class MonitorSessionTest : public ::testing::Test {
protected:
    MonitorSessionTest() {
        tool.paths.sharedFolder = folder.path();
        tool.settings.deviceAddress = 1;
        line.device.unscripted = ScriptedLink::Unscripted::normalReply;
    }
    // An error on 0110 sends the identification on to 0119, whose characters then name the KAV30.
    void kav30() {
        line.device.answerError("0110");
        line.device.answerRead("0119", link::kav30Characters);
    }
    // Events from the first that starts with `first`.
    Strings from(const std::string& first) const {
        for (std::size_t i = 0; i < timeline.events.size(); ++i) {
            // `rfind` with position 0 tests only the start of the text, so "R0100" matches that
            // request but not an event that has it further in.
            if (timeline.events[i].rfind(first, 0) == 0) {
                return Strings(timeline.events.begin() + static_cast<long>(i),
                               timeline.events.end());
            }
        }
        return {};
    }

    testing::TempFolder folder;
    ToolState tool;
    Timeline timeline;
    ScriptedTime time{timeline};
    ScriptedLine line{timeline};
    RecordingView view{timeline};
    testing::ScriptedMessages messages;
    // The session comes last because it is built from the members above it. Its local time stands
    // still at 9:00:00, so a recording can count one second at most in a run.
    MonitorSession session{tool, line, view, messages, [] { return LocalTime{9, 0, 0}; }, time};
};

TEST_F(MonitorSessionTest, StartsIdentifiesWaitsThenTicksEvery200MsUntilStopped) {
    kav30();
    line.device.answerRead("0100", 640);
    view.onPolled = [&](std::size_t n) {
        // The stop is asked for from inside the third poll. That poll is complete by then, and no
        // fourth request may follow.
        if (n == 3) session.requestStop();
    };
    EXPECT_EQ(session.run(false), RunEnd::stopped);
    // The first poll comes at 100 + 200 = 300 ms, then one every 200 ms. The KAV30 has no 0101, so
    // 0102 follows 0100. After the line is closed, a last wait of 200 passes before the window
    // hears "stopped".
    EXPECT_EQ(timeline.events,
              (Strings{"open", "opened ''", "R0110", "R0119", "identified Monitor - KAV30",
                       "wait 100", "wait 200", "R0100", "polled 640 at 300", "wait 200", "R0102",
                       "polled ---- at 500", "wait 200", "R0104", "polled 0 at 700", "close",
                       "wait 200", "stopped"}));
    EXPECT_FALSE(session.state().running);
    EXPECT_EQ(session.state().rowIndex, 0u);

    // A second run starts over from the first row on the same line.
    timeline.events.clear();
    view.ticks.clear();
    // The callback is replaced, since the view's count starts again at 1 once its ticks are
    // cleared.
    view.onPolled = [&](std::size_t n) {
        if (n == 1) session.requestStop();
    };
    EXPECT_EQ(session.run(false), RunEnd::stopped);
    EXPECT_EQ(from("R0100").front(), "R0100");
    // The events were cleared, so this single "open" belongs to the second run: each run opens and
    // closes the line for itself.
    EXPECT_EQ(std::count(timeline.events.begin(), timeline.events.end(), "open"), 1);
    EXPECT_EQ(std::count(timeline.events.begin(), timeline.events.end(), "close"), 1);
}

// A poll that heard the device twice gives no value and says so in the status line, until a
// whole cycle went by without.
TEST_F(MonitorSessionTest, ADeviceHeardTwiceIsNamedInTheStatusLineForACycle) {
    kav30();
    const std::string frame = ScriptedLink::readReply("011", 7);
    line.device.answerRaw("0102", frame + frame);
    const std::size_t cycle = 7;  // a KAV30's rows
    view.onPolled = [&](std::size_t n) {
        if (n == 2) line.device.answerRead("0102", 7);
        if (n == 2 + cycle) session.requestStop();
    };
    EXPECT_EQ(session.run(false), RunEnd::stopped);
    ASSERT_EQ(view.ticks.size(), 2 + cycle);
    EXPECT_FALSE(view.ticks[1].poll.answered);
    EXPECT_EQ(view.ticks[1].statusText, link::severalDevicesText(1));
    for (std::size_t i = 2; i + 1 < view.ticks.size(); ++i) {
        EXPECT_FALSE(view.ticks[i].statusText.has_value()) << i;
    }
    EXPECT_EQ(view.ticks.back().statusText, "");
}

// The line goes during the read of 0102: the port is closed at once, the ticks go on with no
// exchange and the status line says so, the line is opened again 0.5 s after the loss and then
// a second later (the first tick due after each wait), and once it is back the device is
// identified anew and polled from the first row.
TEST_F(MonitorSessionTest, ALostLineIsClosedToldAndOpenedAgainWithABackoffUntilBack) {
    kav30();
    line.device.answerRead("0100", 640);
    line.refusedReopens = 1;
    line.onRequest = [&](const std::string& request) {
        if (request == "R0102" && line.refusedReopens == 1) line.device.lost = true;
    };
    view.onPolled = [&](std::size_t n) {
        if (n == 10) session.requestStop();  // the first tick after the return
    };
    EXPECT_EQ(session.run(false), RunEnd::stopped);
    const Strings lost = from("R0102");
    ASSERT_GE(lost.size(), 9u);
    EXPECT_EQ(Strings(lost.begin(), lost.begin() + 9),
              (Strings{"R0102", "polled xxxx at 500", "close", "wait 200", "polled xxxx at 700",
                       "wait 200", "polled xxxx at 900", "wait 200", "reopen refused at 1100"}));
    EXPECT_EQ(from("reopen at"),
              (Strings{"reopen at 2100", "R0110", "R0119", "identified Monitor - KAV30",
                       "wait 200", "R0100", "polled 640 at 2300", "close", "wait 200",
                       "stopped"}));
    // Nothing went out on the lost line.
    const Strings gap(lost.begin() + 1, lost.end() - static_cast<long>(from("reopen at").size()));
    for (const std::string& e : gap) EXPECT_NE(e[0], 'R') << e;
    ASSERT_GE(view.ticks.size(), 3u);
    EXPECT_EQ(view.ticks[1].statusText, std::optional<std::string>("回線が切断されました"));
    EXPECT_EQ(view.ticks.back().statusText, std::optional<std::string>(""));
    EXPECT_FALSE(session.state().lineLost);
}

TEST_F(MonitorSessionTest, ATickThatOverrunsItsPeriodIsFollowedAtOnceOnTheSameGrid) {
    kav30();
    // The time in a "polled" event is taken after the exchange, so the tick due at 800 is shown at
    // 800 + 250 = 1050.
    timeline.exchangeTime = 250ms;  // each exchange outlasts the period
    view.onPolled = [&](std::size_t n) {
        if (n == 3) session.requestStop();
    };
    session.run(false);
    // Identification ends at 500, the timer starts at 600: ticks at 800, then 1050 (late: at
    // once), then 1300 (the grid's 1200 has passed).
    EXPECT_EQ(from("wait 100"),
              (Strings{"wait 100", "wait 200", "R0100", "polled 0 at 1050", "wait 0", "R0102",
                       "polled ---- at 1300", "wait 0", "R0104", "polled 0 at 1550", "close",
                       "wait 200", "stopped"}));
}

TEST_F(MonitorSessionTest, StopOrCloseAskedForMidExchangeActsOnceTheExchangeHasEnded) {
    struct Case {
        const char* name;
        std::string duringRequest;
        bool close;
        Strings tail;  // from that request on
        RunEnd end;
    };
    // A poll in flight is still shown before the line closes. A stop then waits and reports
    // "stopped", while a close ends right after "close". During the start-up reads there is no
    // "identified" event after the interrupted request.
    const Case cases[] = {
        {"stop while polling",
         "R0102",
         false,
         {"R0102", "polled ---- at 500", "close", "wait 200", "stopped"},
         RunEnd::stopped},
        {"close while polling",
         "R0102",
         true,
         {"R0102", "polled ---- at 500", "close"},
         RunEnd::closed},
        // The KAV40's start-up reads end after the one in flight; nothing of it is shown.
        {"stop during the start-up reads",
         "R0112",
         false,
         {"R0112", "close", "wait 200", "stopped"},
         RunEnd::stopped},
        {"close during the start-up reads", "R0112", true, {"R0112", "close"}, RunEnd::closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, because the fakes hold references to this object.
        timeline = Timeline{};
        // Only the base part is replaced. `TimedLink` has a reference member and cannot be
        // assigned as a whole, and its tie to the line has to stay.
        static_cast<ScriptedLink&>(line.device) = ScriptedLink{};
        line.device.unscripted = ScriptedLink::Unscripted::normalReply;
        if (c.duringRequest == "R0112") {
            // Register 0112 is asked only once 0110 has named a KAV40, so these cases need that
            // model.
            line.device.answerRead("0110", link::kav40ModelNumber);
        } else {
            kav30();
        }
        line.onRequest = [&](const std::string& request) {
            if (request != c.duringRequest) return;
            if (c.close) {
                session.requestClose();
            } else {
                session.requestStop();
            }
        };
        EXPECT_EQ(session.run(false), c.end);
        EXPECT_EQ(from(c.duringRequest), c.tail);
        EXPECT_EQ(std::count(timeline.events.begin(), timeline.events.end(), "open"), 1);
        // The same session serves all four cases, so a run has to start cleanly even after one
        // that ended with a close.
        EXPECT_EQ(timeline.events.front(), "open");
    }
}

TEST_F(MonitorSessionTest, ACloseDuringTheWaitAfterAStopCutsItShortAndEndsTheRunClosed) {
    kav30();
    view.onPolled = [&](std::size_t) { session.requestStop(); };
    time.onWait = [&] {
        // The last event being "close" singles out the wait after the stop from the earlier ones.
        // The request makes `cut` true, so neither "wait 200" nor "stopped" appears.
        if (timeline.events.back() == "close") session.requestClose();
    };
    EXPECT_EQ(session.run(false), RunEnd::closed);
    EXPECT_EQ(from("R0100"), (Strings{"R0100", "polled 0 at 300", "close"}));
}

TEST_F(MonitorSessionTest, APortThatDoesNotOpenRunsNothingAndAnotherStartWorks) {
    line.opens = false;
    session.requestStop();  // a click meanwhile is forgotten with the run
    EXPECT_EQ(session.run(true), RunEnd::notOpened);
    // With no line there is nothing to undo: no "close" and no "stopped" follow, and the recording
    // asked for has not opened its file.
    EXPECT_EQ(timeline.events, Strings{"open failed"});
    EXPECT_FALSE(session.state().running);
    EXPECT_FALSE(session.recorder().fileOpen());

    kav30();
    line.opens = true;
    view.onPolled = [&](std::size_t) { session.requestStop(); };
    EXPECT_EQ(session.run(false), RunEnd::stopped);
    // The new run gets as far as its first poll. Had the earlier stop request survived, it would
    // have ended before that.
    EXPECT_EQ(view.ticks.size(), 1u);
}

// The window's commands: a start only from stopped, a second click while stopping changes
// nothing, a close while a run goes waits for its end, and a close asked for while a stopped
// run was ending still closes.
TEST_F(MonitorSessionTest, CommandsMoveThePhaseAndSayWhenToRunAndWhenTheWindowEnds) {
    struct Case {
        const char* name;
        std::function<void()> whileRunning;  // the clicks made while the run goes
        RunEnd end;
        std::function<void()> afterRun;  // clicks after the run returned, before its end is seen
        bool windowEnds;
    };
    const Case cases[] = {
        {"stop",
         [&] {
             EXPECT_FALSE(session.startStopCommand());
             EXPECT_EQ(session.phase(), SessionPhase::stopping);
             EXPECT_FALSE(session.startStopCommand());
             EXPECT_EQ(session.phase(), SessionPhase::stopping);
         },
         RunEnd::stopped,
         {},
         false},
        {"close",
         [&] {
             EXPECT_FALSE(session.closeCommand());
             EXPECT_EQ(session.phase(), SessionPhase::closing);
             EXPECT_FALSE(session.startStopCommand());
             EXPECT_FALSE(session.closeCommand());
         },
         RunEnd::closed,
         {},
         true},
        {"close while stopping",
         [&] {
             session.startStopCommand();
             EXPECT_FALSE(session.closeCommand());
             EXPECT_EQ(session.phase(), SessionPhase::closing);
         },
         RunEnd::closed,
         {},
         true},
        {"close while the stopped run ends", [&] { session.startStopCommand(); }, RunEnd::stopped,
         [&] { EXPECT_FALSE(session.closeCommand()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timeline = Timeline{};
        kav30();
        EXPECT_EQ(session.phase(), SessionPhase::stopped);
        ASSERT_TRUE(session.startStopCommand());
        EXPECT_EQ(session.phase(), SessionPhase::running);
        view.onPolled = [&](std::size_t) {
            if (view.ticks.size() == 1) c.whileRunning();
        };
        view.ticks.clear();
        EXPECT_EQ(session.run(false), c.end);
        if (c.afterRun) c.afterRun();
        timeline.events.clear();
        EXPECT_EQ(session.runEnded(c.end), c.windowEnds);
        EXPECT_EQ(session.phase(), SessionPhase::stopped);
        // A window that ends has its port closed here once more, as at every close.
        EXPECT_EQ(timeline.events, c.windowEnds ? Strings{"close"} : Strings{});
    }

    timeline = Timeline{};
    EXPECT_TRUE(session.closeCommand());  // nothing runs: the window ends at once
    EXPECT_EQ(timeline.events, Strings{"close"});

    line.opens = false;
    ASSERT_TRUE(session.startStopCommand());
    EXPECT_EQ(session.run(false), RunEnd::notOpened);
    EXPECT_FALSE(session.runEnded(RunEnd::notOpened));
    EXPECT_EQ(session.phase(), SessionPhase::stopped);
}

TEST_F(MonitorSessionTest, ARecordingStartsWithTheRunAndItsFileClosesWithTheStop) {
    kav30();
    tool.settings.sampleInterval = 10;
    tool.settings.recordDuration = 600;
    view.onPolled = [&](std::size_t) {
        // Checked from inside a poll, since the file is open only while the run lasts.
        EXPECT_TRUE(session.recorder().fileOpen());
        session.requestStop();
    };
    session.run(true);
    // The status text is ready as soon as the line opens, before the device is identified. Without
    // a recording the same event carries an empty text.
    EXPECT_EQ(timeline.events[1], "opened '10sec-sample 10min-log '");
    EXPECT_FALSE(session.recorder().fileOpen());
    EXPECT_FALSE(session.state().recording);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace kav::monitor
