/*
 * Runs one timer tick: a recording step if one is active, then one polled row, then the status
 * line. pollWatchingContact wraps pollStep and keeps two counters in MonitorState, both measured
 * against polledRowCount, which decide when contact is lost and when the doubled-address note
 * goes. The status text is derived from that state and reported when it differs from the one last
 * shown.
 */
#include "monitor/monitor_tick.h"

#include "link/port_texts.h"
#include "monitor/monitor_texts.h"

namespace kav::monitor {

namespace {

constexpr Lamp allLamps[] = {Lamp::al1, Lamp::al2, Lamp::do1, Lamp::do2,
                             Lamp::di1, Lamp::di2, Lamp::di3};

void watchContact(MonitorState& state, PollResult& poll) {
    if (poll.answered) {
        state.failedPollsInARow = 0;
        state.contactLost = false;
        return;
    }
    ++state.failedPollsInARow;
    // Returning early once contact is lost turns the lamps dark one time, on the miss that
    // completes a cycle: with 9 polled rows, the ninth in a row.
    if (state.contactLost || state.failedPollsInARow < polledRowCount(state)) return;
    state.contactLost = true;
    poll.lamps.clear();
    for (Lamp lamp : allLamps) poll.lamps.push_back({lamp, false});
}

// The status line says so from a poll that heard the device twice until a whole cycle passed
// without one.
void watchDoubled(MonitorState& state, const PollResult& poll, int address) {
    if (poll.doubled) {
        state.severalDevicesAt = address;
        state.pollsSinceDoubled = 0;
    } else if (state.severalDevicesAt && ++state.pollsSinceDoubled >= polledRowCount(state)) {
        state.severalDevicesAt.reset();
    }
}

}  // namespace

PollResult pollWatchingContact(MonitorState& state, link::LinkSession& unlogged) {
    PollResult poll = pollStep(state, unlogged);
    watchContact(state, poll);
    watchDoubled(state, poll, unlogged.deviceAddress);
    return poll;
}

std::string statusLine(const MonitorState& state) {
    // The line comes first because a lost line also fails the polls, and so leads to lost contact.
    if (state.lineLost) return std::string(texts::lineLost);
    if (state.contactLost) return std::string(texts::noResponse);
    if (state.severalDevicesAt) return link::severalDevicesText(*state.severalDevicesAt);
    return state.recordingStatus;
}

TickResult monitorTick(MonitorState& state, Recorder& recorder, const LocalClock& clock,
                       link::LinkSession& unlogged) {
    TickResult result;
    // Recording runs before the poll, so a sample holds values from earlier ticks, not from the
    // row read below.
    if (state.recording) {
        result.recording = recorder.step(clock ? clock() : std::nullopt, state.latestInputText,
                                         state.latestOutputText);
        if (result.recording->finished) state.recording = false;
        if (result.recording->showCompleted) {
            state.recordingStatus = std::string(texts::recordingCompleted);
        }
    }
    result.poll = pollWatchingContact(state, unlogged);
    // Set before statusLine, so the same tick reports it; nothing in this tick clears it.
    if (unlogged.link.lineLost()) state.lineLost = true;
    std::string status = statusLine(state);
    if (status != state.shownStatus) {
        state.shownStatus = status;
        result.statusText = std::move(status);
    }
    return result;
}

}  // namespace kav::monitor
