#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/device_model.h"

namespace kav::monitor {

// What a start found at the address, when anything answered its identification.
struct DeviceIdentity {
    std::optional<model::DeviceModel> model;  // nullopt: the answer named no known model
    // A KAV40's control mode, the last digit of register 0112; nullopt when 0112 gave no
    // normal reply.
    std::optional<int> controlMode;

    bool operator==(const DeviceIdentity&) const = default;
};

// The control mode's text: "V-FB" for 0 ... "PA-Z" for 6, "UNKNOWN" for any other digit or an
// unknown mode.
std::string_view controlModeText(std::optional<int> controlMode);

// How the monitor names the device: "KAV40 - V-FB", "KAV30", "KAV30E", "??".
std::string modelLine(const DeviceIdentity& identity);

// The monitor window's title after the starts so far: "Monitor" while none got an answer, else
// "Monitor - " and the model line of the last answer.
std::string monitorTitle(const std::optional<DeviceIdentity>& lastAnswer);

// The output row's caption after a start that found `identity`: the unit of a KAV40's control
// mode, 0.1 % on the smaller models; nullopt leaves the caption as it was (a mode not known, or
// no known model).
std::optional<std::string_view> outputCaption(const DeviceIdentity& identity);

}  // namespace kav::monitor
