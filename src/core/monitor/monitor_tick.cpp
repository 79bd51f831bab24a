#include "monitor/monitor_tick.h"

namespace kav::monitor {

TickResult monitorTick(MonitorState& state, Recorder& recorder, const LocalClock& clock,
                       link::LinkSession& unlogged) {
    std::optional<RecordingStepResult> recording;
    if (state.recording) {
        recording = recorder.step(clock ? clock() : std::nullopt, state.latestInputText,
                                  state.latestOutputText);
        if (recording->finished) state.recording = false;
    }
    return {recording, pollStep(state, unlogged)};
}

}  // namespace kav::monitor
