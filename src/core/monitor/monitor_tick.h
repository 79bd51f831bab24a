#pragma once

#include <optional>

#include "link/transactions.h"
#include "monitor/local_clock.h"
#include "monitor/monitor_state.h"
#include "monitor/polling_step.h"
#include "monitor/recording.h"

namespace kav::monitor {

struct TickResult {
    std::optional<RecordingStepResult> recording;  // when a recording was running
    PollResult poll;
};

// One tick of the monitor's timer: the recording step while recording (a finished recording
// clears `recording`), then one polled row.
TickResult monitorTick(MonitorState& state, Recorder& recorder, const LocalClock& clock,
                       link::LinkSession& unlogged);

}  // namespace kav::monitor
