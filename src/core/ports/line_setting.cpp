/*
 * Copies speed, parity and stop bits between the communication settings and a LineSetting, folding
 * codes that mean the same into one so that two settings can be compared with ==.
 */
#include "ports/line_setting.h"

namespace kav::ports {

LineSetting lineSettingOf(const model::CommSettings& settings) {
    LineSetting line;
    line.baudRate = settings.baudRate;
    line.parity =
        settings.parity == model::ParityCode::even || settings.parity == model::ParityCode::none
            ? settings.parity
            : model::ParityCode::odd;
    // Stop bits of 0 or 3 both come out as 2, so they compare equal.
    line.stopBits = settings.stopBits == 1 ? 1 : 2;
    return line;
}

// Settings that held stop bits 3 hold 2 after a round trip through lineSettingOf.
void applyLineSetting(const LineSetting& line, model::CommSettings& settings) {
    settings.baudRate = line.baudRate;
    settings.parity = line.parity;
    settings.stopBits = line.stopBits;
}

std::string_view parityName(int parity) {
    // Any code but even's and none's is odd.
    const std::string_view name = model::choiceName(model::parityChoices, parity);
    return name.empty() ? model::choiceName(model::parityChoices, model::ParityCode::odd) : name;
}

std::string describe(const LineSetting& line) {
    return std::to_string(line.baudRate) + " " + std::string(parityName(line.parity)) + " " +
           std::to_string(line.stopBits);
}

}  // namespace kav::ports
