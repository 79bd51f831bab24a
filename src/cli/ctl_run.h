#pragma once

#include <ostream>
#include <string>

#include "cli/console_output.h"
#include "cli/ctl_options.h"
#include "tool_state.h"
#include "transfer/transfer_end.h"

namespace kav::cli {

// One kavctl invocation that talks to devices: its options, streams and the tool's state.
struct Run {
    const CtlOptions& options;
    std::ostream& out;
    std::ostream& err;
    std::string sharedFolder;
    ToolState state;
    // The tool's texts; on stderr when stdout carries a JSON document.
    ConsoleOutput console;
};

// Where the frames of the device at `address` are saved.
transfer::CommLogTarget commLogTargetFor(const Run& run, int address);

struct TransferRun {
    int count;
    bool logFailed;
};

// What happened at one address, for the summary of a line.
struct DeviceOutcome {
    int address;
    int exitCode;
    std::string text;
};

}  // namespace kav::cli
