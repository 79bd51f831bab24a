#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "link/transactions.h"
#include "monitor/line_monitor.h"
#include "support/scripted_link.h"
#include "support/scripted_regulators.h"

namespace kav::monitor {
namespace {

using testing::ScriptedLink;
using testing::ScriptedRegulators;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

struct ScriptedLine final : MonitorLine {
    bool open() override {
        ++opens;
        return opens_;
    }
    bool reopen() override {
        ++reopens;
        if (reopens < refusedReopens) return false;
        device.lost = false;
        return true;
    }
    void close() override { ++closes; }
    link::Link& link() override { return device; }

    ScriptedLink device;
    bool opens_ = true;
    int opens = 0;
    int reopens = 0;
    int refusedReopens = 0;  // reopen() succeeds from this attempt on
    int closes = 0;
};

// What the user of the monitor was told, with the line's time.
struct Told final : LineMonitorView {
    explicit Told(ScriptedLink& l) : link(l) {}
    void identified(const WatchedRegulator& r) override {
        events.push_back("identified " + std::to_string(r.address) + " " +
                         monitorTitle(r.state.identity));
    }
    void cycleCompleted(const WatchedRegulator& r) override {
        events.push_back("cycle " + std::to_string(r.address) + (r.answering() ? "" : " lost"));
        cycles.push_back(r);
    }
    void sampleDue(const std::vector<WatchedRegulator>& regulators) override {
        sampleTimes.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
            link.now() - ScriptedLink::start));
        events.push_back("sample of " + std::to_string(regulators.size()));
    }
    void lineLost(const std::vector<WatchedRegulator>&) override { events.push_back("line lost"); }
    void lineBack() override { events.push_back("line back"); }
    ScriptedLink& link;
    Strings events;
    std::vector<WatchedRegulator> cycles;
    std::vector<std::chrono::milliseconds> sampleTimes;
};

class LineMonitorTest : public ::testing::Test {
protected:
    LineMonitorTest() { regulators.attach(line.device); }
    // A KAV40 is recognised by its model number in 0110. Register 0112 holds the control mode, and
    // mode 0 gives the "V-FB" in the title.
    void kav40At(int address, std::int16_t controlMode = 0) {
        regulators.devices[address].values["0110"] = link::kav40ModelNumber;
        regulators.devices[address].values["0112"] = controlMode;
    }
    // A KAV30 answers 0110 with an error and is then recognised by the characters in 0119.
    void kav30At(int address) {
        regulators.devices[address].errors.insert("0110");
        regulators.devices[address].values["0119"] = link::kav30Characters;
    }
    // Drops the identification reads made before the first 0100. From there on everything is kept,
    // so a later identification would appear among the polls.
    std::vector<std::string> polledOf(int address) const {
        Strings polled;
        bool started = false;
        for (const std::string& reg : regulators.askedOf(address)) {
            if (reg == "0100") started = true;
            if (started) polled.push_back(reg);
        }
        return polled;
    }

    // The order of these members matters: time and told hold references to line.device, and
    // monitor is built from line, told and time, so each must be declared after what it uses.
    ScriptedLine line;
    ScriptedRegulators regulators;
    testing::LineSessionTime time{line.device};
    Told told{line.device};
    LineMonitor monitor{line, told, time};
};

TEST_F(LineMonitorTest, OneRegulatorPerTickInTurnEachWithTheWindowsRowsInOrder) {
    kav40At(1);
    kav30At(2);
    kav30At(3);
    // The run takes the addresses, the duration and the sample interval; nullopt here means that
    // no samples are taken.
    const LineRunEnd end = monitor.run({{1, 2, 3}, 15s, std::nullopt});
    EXPECT_EQ(end, LineRunEnd::durationOver);
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(line.closes, 1);

    // Every regulator is identified before the first tick, in the order given.
    ASSERT_GE(told.events.size(), 3u);
    EXPECT_EQ(Strings(told.events.begin(), told.events.begin() + 3),
              (Strings{"identified 1 Monitor - KAV40 - V-FB", "identified 2 Monitor - KAV30",
                       "identified 3 Monitor - KAV30"}));
    // The ticks go 1, 2, 3, 1, 2, 3, ...
    std::vector<int> turns;
    for (const std::string& a : regulators.asked) {
        // The pattern matches the polled rows 0100 to 010F but not 0110, 0112 or 0119. The address
        // is the single digit in front of the colon.
        if (a.find(":010") != std::string::npos) turns.push_back(a[0] - '0');
    }
    // 15 s hold at most 75 ticks of 200 ms, and identification uses some of that time. The lower
    // bound also keeps the loop below from passing on an empty list.
    ASSERT_GE(turns.size(), 60u);
    for (std::size_t i = 0; i < turns.size(); ++i) {
        ASSERT_EQ(turns[i], static_cast<int>(i % 3) + 1) << "tick " << i;
    }
    // Each one's rows as the window reads them: a KAV40 without options 0100..0109, a KAV30
    // 0100, 0102, 0104..0108.
    const Strings kav40Cycle{"0100", "0101", "0102", "0103", "0104",
                             "0105", "0106", "0107", "0108", "0109"};
    const Strings kav30Cycle{"0100", "0102", "0104", "0105", "0106", "0107", "0108"};
    const Strings polled1 = polledOf(1);
    const Strings polled2 = polledOf(2);
    ASSERT_GE(polled1.size(), 20u);
    ASSERT_GE(polled2.size(), 14u);
    EXPECT_EQ(Strings(polled1.begin(), polled1.begin() + 10), kav40Cycle);
    // The second cycle follows the first directly, without a pause or a repeated row.
    EXPECT_EQ(Strings(polled1.begin() + 10, polled1.begin() + 20), kav40Cycle);
    EXPECT_EQ(Strings(polled2.begin(), polled2.begin() + 7), kav30Cycle);
    EXPECT_EQ(Strings(polled2.begin() + 7, polled2.begin() + 14), kav30Cycle);

    // The 200 ms timer: the polls are a period apart (every regulator answers at once here).
    const std::vector<ScriptedLink::Ms> at = line.device.requestTimes();
    // All requests before the polls belong to identification, so the polls are the last
    // turns.size() entries. The loop starts one later because it compares each poll with the one
    // before.
    const std::size_t firstPoll = at.size() - turns.size();
    for (std::size_t i = firstPoll + 1; i < at.size(); ++i) {
        ASSERT_EQ(at[i] - at[i - 1], 200ms) << "request " << i;
    }
    // A cycle is reported once every one of its rows was read again: 10 ticks of regulator 1
    // are 30 ticks of the line.
    std::size_t cyclesOf1 = 0;
    for (const auto& e : told.events) cyclesOf1 += e == "cycle 1";
    // The integer division drops a cycle that the end of the run cut short.
    EXPECT_EQ(cyclesOf1, polled1.size() / 10);
}

TEST_F(LineMonitorTest, ARegulatorThatStopsAnsweringIsShownLostAskedEachTurnAndLearntAgain) {
    kav40At(1);
    kav30At(2);
    regulators.devices[2].values["0108"] = 1;  // AL1 lit
    int polls2 = 0;
    regulators.onRequest = [&](const std::string& request) {
        if (request.rfind("2:010", 0) != 0 || request == "2:0110") return;
        ++polls2;
        // A KAV30 cycle has seven rows, so the eighth poll opens the second cycle. Silence from
        // there leaves that cycle without one normal reply, which is what makes it count as lost.
        if (polls2 == 8) regulators.devices[2].silent = true;    // after one whole cycle
        // Polls 8 to 29 go unanswered, 22 in all, or three times seven and one more.
        if (polls2 == 30) regulators.devices[2].silent = false;  // back after three or so
    };
    monitor.run({{1, 2}, 30s, std::nullopt});

    Strings of2;
    for (const auto& e : told.events) {
        // This run takes no samples, so an event such as "sample of 2" cannot slip in here.
        if (e.find(" 2") != std::string::npos) of2.push_back(e);
    }
    // Answering, then a cycle with no normal reply at all is lost (the lamps go dark), lost
    // while silent, then identified again once it answers and answering from then on.
    ASSERT_GE(of2.size(), 6u);
    EXPECT_EQ(of2[0], "identified 2 Monitor - KAV30");
    EXPECT_EQ(of2[1], "cycle 2");
    EXPECT_EQ(of2[2], "cycle 2 lost");
    const auto again = std::find(of2.begin(), of2.end(), "identified 2 Monitor - KAV30");
    // The search starts behind the first hit, which is the identification at the start of the run.
    const auto reidentified = std::find(again + 1, of2.end(), "identified 2 Monitor - KAV30");
    ASSERT_NE(reidentified, of2.end());
    for (auto it = of2.begin() + 2; it != reidentified; ++it) EXPECT_EQ(*it, "cycle 2 lost");
    ASSERT_NE(reidentified + 1, of2.end());
    for (auto it = reidentified + 1; it != of2.end(); ++it) EXPECT_EQ(*it, "cycle 2");

    const WatchedRegulator* firstLost = nullptr;
    for (const WatchedRegulator& r : told.cycles) {
        // Keeps the first match only. The pointer stays valid because the run is over and
        // told.cycles no longer grows.
        if (r.address == 2 && !r.answering()) firstLost = firstLost ? firstLost : &r;
    }
    ASSERT_NE(firstLost, nullptr);
    // AL1 was lit by the first cycle, so a lamp still on here would be a leftover from before the
    // loss.
    EXPECT_FALSE(firstLost->lamps[static_cast<std::size_t>(Lamp::al1)]);
    EXPECT_EQ(firstLost->state.shownTexts[0], "xxxx");
    EXPECT_FALSE(firstLost->values[0].has_value());  // never the number of a missing reply

    // Regulator 1 went on meanwhile.
    const auto lost = std::find(told.events.begin(), told.events.end(), "cycle 2 lost");
    const auto back = std::find(lost, told.events.end(), "identified 2 Monitor - KAV30");
    // Regulator 1 gets a turn for each of the 22 unanswered polls, enough for two cycles of its
    // ten rows.
    EXPECT_GE(std::count(lost, back, "cycle 1"), 2);
}

TEST_F(LineMonitorTest, SamplesFallDueEveryIntervalUpToTheEndOfTheDuration) {
    kav30At(1);
    // A duration of 10 s with an interval of 2 s gives 10 / 2 = 5 samples.
    EXPECT_EQ(monitor.run({{1}, 10s, 2s}), LineRunEnd::durationOver);
    // Counted from the open; the one due at the very end is still taken.
    const std::vector<std::chrono::milliseconds> expected{2000ms, 4000ms, 6000ms, 8000ms, 10000ms};
    EXPECT_EQ(told.sampleTimes, expected);
    // The run ends exactly at its duration, with no extra tick after the last sample.
    EXPECT_EQ(line.device.elapsed(), 10000ms);
}

TEST_F(LineMonitorTest, AStopEndsTheRunAfterTheExchangeInFlight) {
    kav40At(1);
    kav30At(2);
    int polls = 0;
    regulators.onRequest = [&](const std::string& request) {
        // The stop arrives from inside a request, while the monitor is busy with the exchange. The
        // count goes up only for polls, because && tests the pattern first.
        if (request.find(":010") != std::string::npos && ++polls == 5) monitor.requestStop();
    };
    // With neither a duration nor an interval, only the stop can end this run.
    EXPECT_EQ(monitor.run({{1, 2}, std::nullopt, std::nullopt}), LineRunEnd::stopped);
    EXPECT_EQ(polls, 5);
    // The turns go 1, 2, 1, 2, 1, so the fifth poll is the third row of regulator 1.
    EXPECT_EQ(regulators.asked.back(), "1:0102");  // the fifth poll, answered, and no other
    EXPECT_EQ(line.closes, 1);
}

TEST_F(LineMonitorTest, WhenNoRegulatorAnswersItsIdentificationTheRunEndsAtOnce) {
    // Regulator 1 is silent and regulator 2 was never set up, so neither can be identified.
    regulators.devices[1].silent = true;
    EXPECT_EQ(monitor.run({{1, 2}, std::nullopt, std::nullopt}), LineRunEnd::noneAnswered);
    // Each address is asked for both identification registers once, and no row is polled
    // afterwards.
    EXPECT_EQ(regulators.asked, (Strings{"1:0110", "1:0119", "2:0110", "2:0119"}));
    // The line was opened, so it must be closed even though the run never reached its polls.
    EXPECT_EQ(line.closes, 1);

    // The same monitor is run again, now with a line that refuses to open; this has its own
    // result, distinct from noneAnswered.
    line.opens_ = false;
    EXPECT_EQ(monitor.run({{1}, std::nullopt, std::nullopt}), LineRunEnd::notOpened);
}

// The line goes while the regulators are being identified, even before any answered: nothing
// is told of a start it went away under, the run waits for the line instead of ending as if
// nobody answered, and once the line is back every regulator is identified in turn.
TEST_F(LineMonitorTest, ALineLostDuringTheIdentificationsIsWaitedForAndEveryoneIdentifiedOnceBack) {
    kav40At(1);
    kav30At(2);
    kav30At(3);
    for (const char* lostAt : {"1:0110", "2:0110"}) {
        SCOPED_TRACE(lostAt);
        told.events.clear();
        line.reopens = 0;
        line.refusedReopens = 2;
        regulators.onRequest = [&](const std::string& request) {
            if (request == lostAt && line.reopens == 0) line.device.lost = true;
        };
        EXPECT_EQ(monitor.run({{1, 2, 3}, 5s, 1s}), LineRunEnd::durationOver);
        Strings untilFirstCycle;
        for (const std::string& e : told.events) {
            if (e.rfind("cycle", 0) == 0) break;
            if (e.rfind("sample", 0) != 0) untilFirstCycle.push_back(e);
        }
        Strings expected;
        if (std::string(lostAt) == "2:0110")
            expected.push_back("identified 1 Monitor - KAV40 - V-FB");
        for (const char* e : {"line lost", "line back", "identified 1 Monitor - KAV40 - V-FB",
                              "identified 2 Monitor - KAV30", "identified 3 Monitor - KAV30"}) {
            expected.push_back(e);
        }
        EXPECT_EQ(untilFirstCycle, expected);
        EXPECT_EQ(line.reopens, 2);
        // Every sample is taken, in the gap too.
        EXPECT_EQ(std::count(told.events.begin(), told.events.end(), "sample of 3"), 5);
    }
}

}  // namespace
}  // namespace kav::monitor
