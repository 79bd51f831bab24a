#include "ports/scan_choice.h"

#include "forms/setup_choices.h"
#include "ports/ports_texts.h"

namespace kav::ports {

void useScanHit(const ScanHit& hit, int comNumber, model::CommSettings& settings) {
    settings.setComNumber(comNumber);
    applyLineSetting(hit.line, settings);
    settings.deviceAddress = hit.address;
}

std::array<std::string, 6> scanRowTexts(const ScanHit& hit) {
    return {
        std::to_string(hit.address),
        hit.model ? std::string(model::modelName(*hit.model)) : std::string(texts::unknownModel),
        hit.options ? std::to_string(*hit.options) : std::string("-"),
        std::string(forms::speedLabel(hit.line.baudRate)),
        std::string(forms::parityLabel(hit.line.parity)),
        std::string(forms::stopBitsLabel(hit.line.stopBits))};
}

std::string settingText(const LineSetting& line) {
    return std::string(forms::speedLabel(line.baudRate)) + " " +
           std::string(forms::parityLabel(line.parity)) + " " +
           std::string(forms::stopBitsLabel(line.stopBits));
}

}  // namespace kav::ports
