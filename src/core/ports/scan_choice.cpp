#include "ports/scan_choice.h"

#include "forms/setup_choices.h"
#include "forms/setup_texts.h"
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

std::string settingsInUseText(const model::CommSettings& settings) {
    namespace s = forms::setupTexts;
    const std::string separator = "、";
    // The dialog's port label ends in a blank that a text needs no more of.
    std::string port = s::port;
    while (!port.empty() && port.back() == ' ') port.pop_back();
    return port + " COM" + std::to_string(settings.comNumber()) + separator + s::speed + " " +
           std::string(forms::speedLabel(settings.baudRate)) + separator + s::parity + " " +
           std::string(forms::parityLabel(settings.parity)) + separator + s::stopBits + " " +
           std::string(forms::stopBitsLabel(settings.stopBits)) + separator + s::address + " " +
           std::to_string(settings.deviceAddress);
}

std::string settingText(const LineSetting& line) {
    return std::string(forms::speedLabel(line.baudRate)) + " " +
           std::string(forms::parityLabel(line.parity)) + " " +
           std::string(forms::stopBitsLabel(line.stopBits));
}

}  // namespace kav::ports
