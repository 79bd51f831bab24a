#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/complaints.h"
#include "model/comm_settings.h"
#include "tool_state.h"

namespace kav::cli {

// The line as the command line names it; whatever is left unset keeps KavTool.ini's.
struct LineOptions {
    std::string sharedFolder;  // empty: the default shared folder
    std::optional<int> comNumber;
    std::optional<std::string> devicePath;
    std::optional<int> baudRate;
    std::optional<int> parity;  // a model::ParityCode
    std::optional<int> stopBits;
    std::optional<int> timeoutMs;
    std::optional<std::vector<int>> addresses;  // each 1..99, in the order given

    // The shared folder asked for, else the default one.
    std::string folder() const;
};

// KavTool.ini as the tool would load it, never created and never changed, with the command
// line's line options put over it; the port is the one Read opens, the protocol the native
// one, and a single --address the device address. A file that exists but cannot be used is
// said once and gives the defaults; a missing one gives them silently.
model::CommSettings settingsWithOverrides(const LineOptions& options, Complaints& complaints);

// The same for a command that transfers a set: the tool's read-only start into `state` (its
// settings, the model the form would be laid out for and that model's defaults), then the
// command line's line options over its settings.
void startWithOverrides(ToolState& state, const LineOptions& options, Complaints& complaints);

}  // namespace kav::cli
