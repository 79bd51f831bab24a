#pragma once

#include <string>
#include <string_view>

#include "model/comm_settings.h"

namespace kav::ports {

// One way a line can be set: speed, parity and stop bits, in the codes CommSettings holds
// (normalised: a parity code other than even or none is odd, stop bits other than 1 are 2).
struct LineSetting {
    int baudRate = 9600;
    int parity = model::ParityCode::even;
    int stopBits = 1;

    bool operator==(const LineSetting&) const = default;
};

LineSetting lineSettingOf(const model::CommSettings& settings);
// Puts the line setting into the settings, leaving everything else as it was.
void applyLineSetting(const LineSetting& line, model::CommSettings& settings);

// The parity's word as a command line spells it: "even", "none", "odd".
std::string_view parityName(int parity);

// "19200 odd 1" as a person reads it.
std::string describe(const LineSetting& line);

}  // namespace kav::ports
