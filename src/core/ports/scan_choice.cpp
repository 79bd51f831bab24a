/*
 * Takes a regulator the scan found into the communication settings and words it for the user, as
 * cells of the found table or as one sentence. A regulator may have answered at several line
 * settings: the first is the one put to use and shown in the main columns, the rest are only
 * listed.
 */
#include "ports/scan_choice.h"

#include "forms/setup_choices.h"
#include "forms/setup_texts.h"
#include "model/parameter_meaning.h"
#include "ports/ports_texts.h"

namespace kav::ports {

// found.lines must hold at least one setting, since front() of an empty vector is undefined. The
// reply timeout is left as it was.
void useFoundRegulator(const FoundRegulator& found, int comNumber, model::CommSettings& settings) {
    settings.setComNumber(comNumber);
    applyLineSetting(found.lines.front(), settings);
    settings.deviceAddress = found.address;
}

std::array<std::string, scanColumns> scanRowTexts(const FoundRegulator& found) {
    const LineSetting& first = found.lines.front();
    std::string others;
    // Starts at 1 because the first setting has columns of its own.
    for (std::size_t i = 1; i < found.lines.size(); ++i) {
        if (!others.empty()) others += ", ";
        others += settingText(found.lines[i]);
    }
    // The order here is the column order. Options are worded by model, so without a known model
    // that cell is "-" even when options were read.
    return {std::to_string(found.address),
            found.model ? std::string(model::modelName(*found.model))
                        : std::string(texts::unknownModel),
            found.model && found.options ? model::optionsText(*found.model, *found.options)
                                         : std::string("-"),
            std::string(forms::speedLabel(first.baudRate)),
            std::string(forms::parityLabel(first.parity)),
            std::string(forms::stopBitsLabel(first.stopBits)),
            others.empty() ? std::string("-") : others};
}

// Reads only the settings, so it names the found regulator's line once useFoundRegulator has run.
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
