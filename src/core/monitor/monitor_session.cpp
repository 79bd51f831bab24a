/*
 * Carries a monitoring run from opening the line to its end and decides which user command is
 * valid meanwhile. Control sits in two places: the atomic asked_ crosses threads and is what the
 * run looks at, while phase_ is touched by the command methods alone. The owner calls run() once
 * startStopCommand() returns true, then hands the result to runEnded(), which puts phase_ back to
 * stopped; without that call no further run can begin.
 */
#include "monitor/monitor_session.h"

#include <optional>

#include "link/reopen_backoff.h"
#include "monitor/monitor_texts.h"

namespace kav::monitor {

MonitorSession::MonitorSession(ToolState& tool, MonitorLine& line, MonitorView& view,
                               UserMessages& messages, LocalClock clock, SessionTime& time)
    : tool_(tool),
      line_(line),
      view_(view),
      messages_(messages),
      clock_(std::move(clock)),
      time_(time),
      recorder_(tool.recordingLastSecond) {}

void MonitorSession::requestStop() {
    // Succeeds only from none, so a stop arriving after a close does not weaken it; requestClose()
    // stores unconditionally and so overrides a stop.
    int expected = none;
    asked_.compare_exchange_strong(expected, stop, std::memory_order_acq_rel);
    time_.wake();
}

void MonitorSession::requestClose() {
    asked_.store(close, std::memory_order_release);
    time_.wake();
}

void MonitorSession::wait(std::chrono::milliseconds span, bool onlyForClose) {
    // After a stop stopAsked() already holds and would end the wait at once, so finish() waits on
    // closeAsked() instead.
    const auto cut = [this, onlyForClose] { return onlyForClose ? closeAsked() : stopAsked(); };
    if (!cut()) time_.waitUntil(time_.now() + span, cut);
}

RunEnd MonitorSession::run(bool record) {
    state_.running = true;
    if (!line_.open()) {
        state_.running = false;
        // A request made during the failed open is dropped here, otherwise it would end the next
        // run at its first check.
        asked_.store(none, std::memory_order_release);
        return RunEnd::notOpened;
    }
    link::LinkSession unlogged(line_.link(), tool_.settings.deviceAddress);
    link::LinkSession logged(line_.link(), tool_.commLog, tool_.settings.deviceAddress);

    state_.recording = record;
    recorder_.reset(tool_.settings.sampleInterval, tool_.settings.recordDuration);
    state_.recordingStatus.clear();
    bool fileFailed = false;
    if (record) {
        const RecordingStartResult started = recorder_.start(tool_.paths.sharedFolder);
        state_.recordingStatus = started.statusText;
        fileFailed = started.fileFailed;
    }
    state_.shownStatus = state_.recordingStatus;
    view_.opened(state_.recordingStatus);
    // A recording file that failed does not end the run; monitoring goes on after the message.
    if (fileFailed) messages_.showMessage(std::string(texts::recordFileFailed));

    identify(unlogged, logged);
    wait(waitBeforeFirstTick, false);

    TickGrid grid(time_.now() + tickPeriod);
    link::ReopenBackoff backoff;
    std::optional<SessionTime::Clock::time_point> nextReopen;
    while (!stopAsked()) {
        time_.waitUntil(grid.due(), [this] { return stopAsked(); });
        if (stopAsked()) break;
        const auto began = time_.now();
        // nextReopen holds a time only while the line is closed. A failed attempt sets the next
        // time and falls through to the tick, so the rows keep advancing.
        if (nextReopen && began >= *nextReopen) {
            nextReopen.reset();
            if (line_.reopen()) {
                state_.lineLost = false;
                backoff.reset();
                identify(unlogged, logged);
                // Identification takes time of its own, so the grid restarts from now instead of
                // from due times already past.
                grid = TickGrid(time_.now() + tickPeriod);
                continue;
            }
            nextReopen = began + backoff.next();
        }
        view_.polled(monitorTick(state_, recorder_, clock_, unlogged));
        grid.ticked(began);
        // Held no longer than needed: a device that comes back may be named anew otherwise.
        if (state_.lineLost && !nextReopen) {
            line_.close();
            // Setting this also keeps later ticks from closing the line again during the same
            // loss.
            nextReopen = time_.now() + backoff.next();
        }
    }
    return finish();
}

void MonitorSession::identify(link::LinkSession& unlogged, link::LinkSession& logged) {
    if (stopAsked()) return;
    const StartResult started =
        startMonitor(state_, unlogged, logged, [this] { return stopAsked(); });
    if (!started.cutShort) view_.identified(started);
}

RunEnd MonitorSession::finish() {
    RunEnd end = RunEnd::closed;
    if (closeAsked()) {
        state_.running = false;
        state_.recording = false;
        recorder_.closeFile();
        line_.close();
    } else {
        stopMonitor(state_, recorder_);
        line_.close();
        wait(waitAfterStop, true);
        state_.recordingStatus.clear();
        state_.shownStatus.clear();
        // Asked again because a close may have cut the wait above; the run then ends as closed and
        // the view gets no stopped().
        if (!closeAsked()) {
            view_.stopped();
            end = RunEnd::stopped;
        }
    }
    asked_.store(none, std::memory_order_release);
    return end;
}

bool MonitorSession::startStopCommand() {
    switch (phase_) {
        case SessionPhase::stopped:
            phase_ = SessionPhase::running;
            return true;
        case SessionPhase::running:
            phase_ = SessionPhase::stopping;
            requestStop();
            return false;
        case SessionPhase::stopping:
        case SessionPhase::closing:
            return false;
    }
    return false;
}

bool MonitorSession::closeCommand() {
    switch (phase_) {
        case SessionPhase::stopped:
            closeIdle();
            return true;
        case SessionPhase::running:
        case SessionPhase::stopping:
            phase_ = SessionPhase::closing;
            requestClose();
            return false;
        case SessionPhase::closing:
            return false;
    }
    return false;
}

bool MonitorSession::runEnded(RunEnd end) {
    // A close that comes just after finish() last checked leaves end as stopped, but phase_ is
    // already closing, so the window still ends.
    const bool close = end == RunEnd::closed || phase_ == SessionPhase::closing;
    phase_ = SessionPhase::stopped;
    // After a closed run this closes the recorder and the line a second time, so both must accept
    // a repeated close.
    if (close) closeIdle();
    return close;
}

void MonitorSession::closeIdle() {
    recorder_.closeFile();
    line_.close();
}

}  // namespace kav::monitor
