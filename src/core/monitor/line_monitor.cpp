/*
 * Watches several regulators on one line, polling one row of one regulator per tick, and tells a
 * view what happens. The run identifies the regulators first, then loops, waking for whichever
 * comes first of the next tick or reopen attempt, the next sample and the end of the run. Polling
 * and identification work on the same regulator state, and a silent regulator that answers again
 * is identified anew. When the line is lost, polling stops and the readings are cleared; once a
 * reopen succeeds, identification is repeated before polling goes on.
 */
#include "monitor/line_monitor.h"

#include <algorithm>

#include "link/reopen_backoff.h"
#include "monitor/monitor_start.h"
#include "monitor/monitor_tick.h"
#include "monitor/polling_step.h"
#include "monitor/tick_grid.h"

namespace kav::monitor {

namespace {

using TimePoint = SessionTime::Clock::time_point;

}  // namespace

bool WatchedRegulator::hasRow(std::size_t row) const {
    return row < monitorRowCount &&
           monitorRowApplies(monitorTable[row], state.modelBit, state.monitorOptions);
}

void LineMonitor::requestStop() {
    // Storing the flag before waking lets a wait in run find the stop already asked when it wakes.
    stopAsked_.store(true, std::memory_order_release);
    time_.wake();
}

void LineMonitor::start(WatchedRegulator& regulator) {
    // Nothing of a long run is saved to a communication log, so the option query is not logged.
    link::LinkSession session(line_.link(), regulator.address);
    const StartResult result =
        startMonitor(regulator.state, session, session, [this] { return stopAsked(); });
    // Comes before the return below, so doubled answers are noted even from a start that was cut
    // short.
    noteDoubled(regulator, session);
    // Nothing is told of a start the line went away under: it is made again once it is back.
    if (result.cutShort || line_.link().lineLost()) return;
    regulator.startAnswered = result.identity.has_value();
    if (result.identity) {
        if (const auto caption = outputCaption(*result.identity)) regulator.outputLabel = *caption;
    }
    regulator.values = {};
    view_.identified(regulator);
}

void LineMonitor::poll(WatchedRegulator& regulator) {
    link::LinkSession session(line_.link(), regulator.address);
    // Taken before the poll can change the state, so that a regulator coming back is recognised
    // below.
    const bool wasAnswering = regulator.answering();
    const PollResult result = pollWatchingContact(regulator.state, session);
    noteDoubled(regulator, session);
    if (line_.link().lineLost()) return;  // told as the line's, not the regulator's
    regulator.values[result.row] = result.rawValue;
    if (result.outcome) {
        ++regulator.polled.exchanges;
        if (*result.outcome == link::TransactionOutcome::noReply) ++regulator.polled.noReply;
        if (*result.outcome == link::TransactionOutcome::errorReply) {
            ++regulator.polled.errorReplies;
        }
    }
    for (const LampSetting& lamp : result.lamps) {
        regulator.lamps[static_cast<std::size_t>(lamp.lamp)] = lamp.on;
    }
    if (!wasAnswering && result.answered) {
        // A start that runs to its end empties the values, including the one stored above.
        start(regulator);
        return;
    }
    // A next row not beyond this one means the polling wrapped round: after row 5, a next row of 2
    // ends a cycle, and so does 5 again when it is the sole row.
    if (nextPolledRow(regulator.state) <= result.row) view_.cycleCompleted(regulator);
}

void LineMonitor::noteDoubled(WatchedRegulator& regulator, const link::LinkSession& session) {
    if (session.doubledExchanges == 0 || regulator.heardTwice) return;
    regulator.heardTwice = true;
    view_.severalDevicesAnswering(regulator);
}

// A regulator not reached before the line went is left for the identification once it is back.
void LineMonitor::startAll() {
    for (WatchedRegulator& regulator : regulators_) {
        if (stopAsked() || line_.link().lineLost()) return;
        start(regulator);
    }
}

void LineMonitor::lose() {
    line_.close();
    for (WatchedRegulator& regulator : regulators_) {
        regulator.state.contactLost = true;
        regulator.state.shownTexts.fill(regulator.state.placeholderText);
        regulator.state.latestInputText.clear();
        regulator.state.latestOutputText.clear();
        regulator.values = {};
        regulator.lamps = {};
    }
    view_.lineLost(regulators_);
}

LineRunEnd LineMonitor::run(const LinePlan& plan) {
    regulators_.clear();
    for (int address : plan.addresses) regulators_.push_back(WatchedRegulator{address, {}});
    if (!line_.open()) return LineRunEnd::notOpened;

    const TimePoint began = time_.now();
    const TimePoint end = plan.duration ? began + *plan.duration : TimePoint::max();
    startAll();
    bool lost = line_.link().lineLost();
    // A stop or a lost line proves nothing about the regulators, so neither counts as none having
    // answered.
    if (!stopAsked() && !lost &&
        std::none_of(regulators_.begin(), regulators_.end(),
                     [](const WatchedRegulator& r) { return r.startAnswered; })) {
        line_.close();
        return LineRunEnd::noneAnswered;
    }

    const auto cut = [this] { return stopAsked(); };
    link::ReopenBackoff backoff;
    TimePoint nextReopen{};
    if (lost) {
        lose();
        nextReopen = time_.now() + backoff.next();
    }
    time_.waitUntil(std::min(time_.now() + waitBeforeFirstTick, end), cut);
    TickGrid grid(time_.now() + tickPeriod);
    std::optional<TimePoint> nextSample;
    if (plan.sampleInterval) nextSample = began + *plan.sampleInterval;
    std::size_t turn = 0;
    LineRunEnd ended = LineRunEnd::stopped;
    while (!stopAsked()) {
        TimePoint wake = std::min(lost ? nextReopen : grid.due(), end);
        if (nextSample) wake = std::min(wake, *nextSample);
        time_.waitUntil(wake, cut);
        if (stopAsked()) break;
        view_.ticked();
        const TimePoint now = time_.now();
        // A sample due at the end is still taken.
        if (nextSample && now >= *nextSample) {
            // Sample times that passed during a slow step are merged: with samples due at 10, 20
            // and 30 s and the time now 25 s, one is taken and the next is due at 30 s.
            view_.sampleDue(regulators_);
            while (*nextSample <= now) *nextSample += *plan.sampleInterval;
        }
        if (now >= end) {
            ended = LineRunEnd::durationOver;
            break;
        }
        if (lost && now >= nextReopen) {
            if (!line_.reopen()) {
                nextReopen = now + backoff.next();
                continue;
            }
            lost = false;
            backoff.reset();
            view_.lineBack();
            startAll();
            // A fresh grid puts the next tick one period after the identifications, however long
            // the outage took.
            grid = TickGrid(time_.now() + tickPeriod);
        } else if (!lost && now >= grid.due()) {
            // The regulators take turns, so with three of them each is polled on every third tick.
            poll(regulators_[turn % regulators_.size()]);
            ++turn;
            grid.ticked(now);
        }
        // Also catches a line lost during startAll right after a reopen.
        if (!lost && line_.link().lineLost()) {
            lost = true;
            lose();
            nextReopen = time_.now() + backoff.next();
        }
    }
    line_.close();
    return ended;
}

}  // namespace kav::monitor
