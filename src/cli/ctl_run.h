#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/complaints.h"
#include "cli/console_output.h"
#include "cli/ctl_options.h"
#include "model/device_model.h"
#include "tool_state.h"
#include "transfer/transfer_context.h"
#include "transfer/transfer_end.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_result.h"

namespace kav::cli {

// One kavctl invocation that talks to devices: its options, streams and the tool's state.
struct Run {
    const CtlOptions& options;
    std::ostream& out;
    std::ostream& err;
    Complaints& complaints;
    std::string sharedFolder;
    ToolState state;
    // The tool's texts; on stderr when stdout carries a JSON document.
    ConsoleOutput console;
    Wait wait;
};

struct TransferRun {
    int count;  // the rows that got a normal reply
    bool logFailed;
    transfer::TransferResult result = {};
};

// The model request got no answer naming a known model: nothing the sequence says of a model
// came from this device.
bool noKnownModelAnswered(const transfer::TransferTally& tally);
inline constexpr std::string_view noKnownModelText = "no known model answered";

// Says on stderr which rows (and the option query) got no normal reply; true when any did.
bool reportMissingRows(Run& run, const transfer::TransferTally& tally);
// Says that more than one regulator may be answering, when an exchange heard one twice.
void reportSeveralDevices(Run& run, const transfer::TransferTally& tally);

// Reads the device at `address` on the open port into the state, from `startModel`'s defaults
// as the read command does, and saves its frames; the port stays open for the next device.
TransferRun readAt(Run& run, int address, model::DeviceModel startModel,
                   transfer::TransferTally& tally);

// Runs the read or write sequence on the open port for the device at `address`, adding its
// frames to the log without saving it.
transfer::TransferResult sequenceAt(Run& run, int address, link::TransferKind kind);

// What happened at one address, for the summary of a line.
struct DeviceOutcome {
    int address;
    int exitCode;
    std::string text;
};

}  // namespace kav::cli
