#pragma once

#include <optional>
#include <string>

#include "link/transactions.h"
#include "monitor/local_clock.h"
#include "monitor/monitor_state.h"
#include "monitor/polling_step.h"
#include "monitor/recording.h"

namespace kav::monitor {

struct TickResult {
    std::optional<RecordingStepResult> recording;  // when a recording was running
    PollResult poll;
    // The status line's new text when it changes: "回線が切断されました" once the line is lost,
    // "応答なし" once a whole cycle went unanswered, the recording's text again when the device
    // answers.
    std::optional<std::string> statusText;
};

// One tick of the monitor's timer: the recording step while recording (a finished recording
// clears `recording`), then one polled row. When a whole polling cycle got no normal reply,
// every lamp goes dark; a single failed read leaves them as they are. A line that the link
// reports lost sets `lineLost`; on a lost or closed line the row is taken as not answering
// without an exchange.
TickResult monitorTick(MonitorState& state, Recorder& recorder, const LocalClock& clock,
                       link::LinkSession& unlogged);

// The polling part of a tick: one row read, and when a whole polling cycle got no normal reply,
// contact is lost and every lamp goes dark.
PollResult pollWatchingContact(MonitorState& state, link::LinkSession& unlogged);

// The status line as the state has it: "回線が切断されました" while the line is lost, "応答なし"
// while contact is lost, "ｱﾄﾞﾚｽ N に複数の機器が応答している可能性があります" for a cycle after a
// poll heard the device twice, else the recording's.
std::string statusLine(const MonitorState& state);

}  // namespace kav::monitor
