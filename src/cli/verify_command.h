#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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

    // It was read in full and holds the file's set.
    bool verified() const {
        return held && !held->optionsUnknown && held->unknownRegisters.empty() &&
               comparison.equal();
    }
};

// Reads the device at `address` on the open port exactly as read does (same frames, same
// waits, the log saved the same way), writes nothing to it, and compares it with `file`.
VerifiedDevice verifyDevice(Run& run, int address, model::DeviceModel startModel,
                            const model::ParameterSet& file);

// After a write of `file` that moved every row: the device read back on the open port as read
// does (its frames join the write's in the log, which the caller saves) and compared with the
// file, leaving out the rows the write passed over on purpose. Prints nothing.
VerifiedDevice readBackDevice(Run& run, int address, const model::ParameterSet& file,
                              const std::vector<std::string_view>& passedOver);
// Says what the read-back found, with the differences as verify prints them (text only).
void printReadBack(Run& run, const model::ParameterSet& file, const VerifiedDevice& device);

void writeVerifyJson(std::ostream& out, const std::string& path, const model::ParameterSet& file,
                     const std::vector<VerifiedDevice>& devices, int exitCode);

}  // namespace kav::cli
