#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/device_model.h"
#include "sim/regulator.h"

namespace kav::sim {

struct SimOptions {
    model::DeviceModel model = model::DeviceModel::KAV40;
    std::uint16_t options = 0;
    int address = 1;
    std::string linkPath;
    std::vector<std::pair<std::uint16_t, std::int16_t>> values;
    std::vector<std::pair<std::uint16_t, Fault>> faults;
    std::vector<std::pair<std::uint16_t, int>> delays;
    int hangUpAfter = 0;  // requests; 0: never
    bool help = false;
};

struct ParsedOptions {
    SimOptions options;
    std::string error;  // empty when the arguments were good
};

// The arguments after the program name.
ParsedOptions parseArguments(const std::vector<std::string>& args);

// Applies --set, --fault and --delay to a fresh regulator.
void configure(Regulator& regulator, const SimOptions& options);

extern const char* const usageText;

}  // namespace kav::sim
