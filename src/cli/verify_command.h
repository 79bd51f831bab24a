#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/ctl_run.h"
#include "model/set_comparison.h"

namespace kav::cli {

// One device checked against the file: what it holds (nullopt when no known model answered)
// and how that compares.
struct VerifiedDevice {
    DeviceOutcome outcome;
    std::optional<model::ParameterSet> held;
    model::SetComparison comparison;
    bool optionsUnanswered = false;
};

// Reads the device at `address` on the open port exactly as read does (same frames, same
// waits, the log saved the same way), writes nothing to it, and compares it with `file`.
VerifiedDevice verifyDevice(Run& run, int address, model::DeviceModel startModel,
                            const model::ParameterSet& file);

void writeVerifyJson(std::ostream& out, const std::string& path, const model::ParameterSet& file,
                     const std::vector<VerifiedDevice>& devices, int exitCode);

}  // namespace kav::cli
