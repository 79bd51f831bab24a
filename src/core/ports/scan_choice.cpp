/*
 * Turns one hit of a scan into what the rest of the program needs: communication settings that
 * reach the device, and the texts that show it. Parity is worded as in the settings dialog, not by
 * parityName.
 */
#include "ports/scan_choice.h"

#include "forms/setup_texts.h"
#include "ports/ports_texts.h"

namespace kav::ports {

namespace {

std::string parityText(int parity) {
    if (parity == model::ParityCode::even) return forms::setupTexts::even;
    if (parity == model::ParityCode::none) return forms::setupTexts::none;
    return forms::setupTexts::odd;
}

}  // namespace

void useScanHit(const ScanHit& hit, int comNumber, model::CommSettings& settings) {
    // The number is split into a flag and a remainder: 15 is stored as flag 1 and port 3, while 12
    // still fits with flag 0.
    settings.portPlus12 = comNumber > 12 ? 1 : 0;
    settings.port = comNumber - (settings.portPlus12 == 1 ? 12 : 0);
    applyLineSetting(hit.line, settings);
    settings.deviceAddress = hit.address;
}

std::array<std::string, 6> scanRowTexts(const ScanHit& hit) {
    // The order of the cells is the order of the table's columns.
    return {
        std::to_string(hit.address),
        hit.model ? std::string(model::modelName(*hit.model)) : std::string(texts::unknownModel),
        hit.options ? std::to_string(*hit.options) : std::string("-"),
        std::to_string(hit.line.baudRate),
        parityText(hit.line.parity),
        std::to_string(hit.line.stopBits)};
}

std::string settingText(const LineSetting& line) {
    return std::to_string(line.baudRate) + " " + parityText(line.parity) + " " +
           std::to_string(line.stopBits);
}

}  // namespace kav::ports
