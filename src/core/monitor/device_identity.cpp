/*
 * Puts what a start learned about a device into the words the monitor shows: its model line, the
 * window title and the caption of the output row. A table indexed by the control mode number
 * supplies the mode text and the caption together. The number counts for a KAV40 alone; the other
 * known models get a fixed caption and a line without a mode.
 */
#include "monitor/device_identity.h"

#include <array>

#include "monitor/monitor_texts.h"

namespace kav::monitor {

namespace {

// The row's position in the table is the mode number, so 1 finds "C-FB"; moving rows would rename
// modes.
struct ControlModeTexts {
    std::string_view mode;
    std::string_view outputCaption;
};

// Every mode text but "UNKNOWN" is four characters long, so "PA" and "ZC" end in two blanks.
constexpr std::array<ControlModeTexts, 7> controlModes{{
    {"V-FB", "出力 ( V )"},
    {"C-FB", "出力 ( A )"},
    {"W-FB", "出力 ( kVA )"},
    {"VVFB", texts::outputInTenthPercent},
    {"PA  ", texts::outputInTenthPercent},
    {"ZC  ", texts::outputInTenthPercent},
    {"PA-Z", texts::outputInTenthPercent},
}};

// Null for an absent mode, a negative one or one of 7 and above; controlModeText turns that into
// the unknown text, outputCaption into nullopt.
const ControlModeTexts* knownMode(std::optional<int> controlMode) {
    if (!controlMode || *controlMode < 0 || *controlMode >= static_cast<int>(controlModes.size())) {
        return nullptr;
    }
    return &controlModes[static_cast<std::size_t>(*controlMode)];
}

}  // namespace

std::string_view controlModeText(std::optional<int> controlMode) {
    const ControlModeTexts* known = knownMode(controlMode);
    return known ? known->mode : texts::unknownMode;
}

std::string modelLine(const DeviceIdentity& identity) {
    if (!identity.model) return std::string(texts::unknownModel);
    std::string line(model::modelName(*identity.model));
    if (*identity.model == model::DeviceModel::KAV40) {
        line += texts::titleSeparator;
        line += controlModeText(identity.controlMode);
    }
    return line;
}

std::string monitorTitle(const std::optional<DeviceIdentity>& lastAnswer) {
    if (!lastAnswer) return std::string(texts::title);
    return std::string(texts::title) + std::string(texts::titleSeparator) + modelLine(*lastAnswer);
}

std::optional<std::string_view> outputCaption(const DeviceIdentity& identity) {
    if (!identity.model) return std::nullopt;
    if (*identity.model != model::DeviceModel::KAV40) return texts::outputInTenthPercent;
    const ControlModeTexts* known = knownMode(identity.controlMode);
    if (!known) return std::nullopt;
    return known->outputCaption;
}

}  // namespace kav::monitor
