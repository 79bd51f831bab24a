#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/device_model.h"
#include "ports/line_setting.h"
#include "sim/regulator.h"

namespace kav::sim {

// One simulated regulator of the line.
struct DeviceOptions {
    model::DeviceModel model = model::DeviceModel::KAV40;
    std::uint16_t options = 0;
    int address = 1;
    std::vector<std::pair<std::uint16_t, std::int16_t>> values;
    std::vector<std::pair<std::uint16_t, Fault>> faults;
    std::vector<std::pair<std::uint16_t, int>> delays;
    std::vector<std::pair<std::uint16_t, int>> duplicates;  // the repeat's delay in ms
    std::optional<ports::LineSetting> line;  // none: it hears the line however it is set
};

struct SimOptions {
    // --model/--options/--address describe the first; each --device adds one. No two share an
    // address.
    std::vector<DeviceOptions> devices;
    std::string linkPath;
    int hangUpAfter = 0;  // requests; 0: never
    int backAfter = 0;    // seconds from the hang-up until the line is back; 0: never
    bool echo = false;  // the line hands every request back before the replies, as some adapters do
    int noiseMs = 0;    // mean gap between bursts of noise; 0: a clean line
    bool help = false;
};

struct ParsedOptions {
    SimOptions options;
    std::string error;  // empty when the arguments were good
};

// The arguments after the program name.
ParsedOptions parseArguments(const std::vector<std::string>& args);

// Applies the line setting, --set, --fault and --delay to a fresh regulator.
void configure(Regulator& regulator, const DeviceOptions& options);

extern const std::string usageText;

}  // namespace kav::sim
