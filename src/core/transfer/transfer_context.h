#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

#include "link/comm_log.h"
#include "link/link.h"
#include "link/transactions.h"
#include "model/device_model.h"
#include "model/parameter_values.h"
#include "tool_state.h"
#include "wait.h"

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

using kav::sleepFor;
using kav::Wait;

// Rows the walk exchanged and how many of them got no normal reply. The sequences' results
// count only the successes; a caller that must not take a partial transfer for a whole one
// looks here.
struct TransferTally {
    // What the model request found: a device that answered it and failed later is not a silent
    // one.
    link::IdentifyResult identification = link::IdentifyResult::noAnswer;
    int rowsExchanged = 0;
    // A KAV40's option query failed: the set read (or the check of a write) says "no options"
    // without the device having said so.
    bool optionsUnanswered = false;
    // The registers of the failed rows, in walk order.
    std::vector<std::string_view> failedRegisters;

    int rowsFailed() const { return static_cast<int>(failedRegisters.size()); }
    // The one test of a partial transfer: a set read so is not the device's set, and a write
    // so did not put the whole set in.
    bool incomplete() const { return optionsUnanswered || rowsFailed() != 0; }
};

}  // namespace kav::transfer
