#pragma once

#include <chrono>
#include <functional>
#include <optional>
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

// Rows the walk exchanged and which of them got no normal reply.
struct TransferTally {
    int rowsExchanged = 0;
    // A KAV40's option query failed: the set read (or the check of a write) says "no options"
    // without the device having said so.
    bool optionsUnanswered = false;
    // The registers of the failed rows, in walk order.
    std::vector<std::string_view> failedRegisters;
    // Rows that apply but that the sequence chose not to exchange (a limiter the device keeps
    // to itself), in walk order.
    std::vector<std::string_view> passedOverRegisters;
    // The rows at the end of the walk that got no byte back, one after the other.
    int trailingSilentRows = 0;
    // What the model request found: a device that answered it and failed later is not a silent
    // one.
    link::IdentifyResult identification = link::IdentifyResult::noAnswer;
    // The address at which an exchange heard the device twice: more than one regulator may
    // answer there, so nothing read or written can be trusted.
    std::optional<int> severalDevicesAt;

    int rowsFailed() const { return static_cast<int>(failedRegisters.size()); }
    // The set moved is not the whole set: kavctl refuses it, the tool reports it.
    bool incomplete() const {
        return optionsUnanswered || rowsFailed() != 0 || severalDevicesAt.has_value();
    }
    // The line went silent for good: the last few exchanges up to the end got nothing back.
    bool lineLost() const { return trailingSilentRows >= silentRowsForLineLost; }

    static constexpr int silentRowsForLineLost = 3;
};

}  // namespace kav::transfer
