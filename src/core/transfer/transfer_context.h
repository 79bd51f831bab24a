#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

#include "link/comm_log.h"
#include "link/link.h"
#include "model/device_model.h"
#include "model/parameter_values.h"
#include "tool_state.h"

namespace kav::transfer {

// The state a whole-set transfer works on. The UI thread leaves all of it alone while the
// sequence runs.
struct TransferContext {
    link::Link& link;
    link::CommLog& log;
    int deviceAddress;
    model::ParameterValues& values;
    model::DeviceModel& currentModel;
};

inline TransferContext contextFor(ToolState& state) {
    return {state.port, state.commLog, state.settings.deviceAddress, state.values,
            state.currentModel};
}

// Blocks for the given time; injected so that tests need not wait.
using Wait = std::function<void(std::chrono::milliseconds)>;
void sleepFor(std::chrono::milliseconds duration);

// Rows the walk exchanged and which of them got no normal reply.
struct TransferTally {
    int rowsExchanged = 0;
    // A KAV40's option query failed: the set read says "no options" without knowing it.
    bool optionsUnanswered = false;
    // The registers of the failed rows, in walk order.
    std::vector<std::string_view> failedRegisters;
    // The rows at the end of the walk that got no byte back, one after the other.
    int trailingSilentRows = 0;

    int rowsFailed() const { return static_cast<int>(failedRegisters.size()); }
    // The set moved is not the whole set: kavctl refuses it, the tool reports it.
    bool incomplete() const { return optionsUnanswered || rowsFailed() != 0; }
    // The line went silent for good: the last few exchanges up to the end got nothing back.
    bool lineLost() const { return trailingSilentRows >= silentRowsForLineLost; }

    static constexpr int silentRowsForLineLost = 3;
};

}  // namespace kav::transfer
