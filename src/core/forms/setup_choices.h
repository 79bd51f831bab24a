#pragma once

#include <string>
#include <string_view>

#include "model/comm_settings.h"

namespace kav::forms {

// What the communication settings dialog shows and the user picks: the checked radio of each
// group (its control id, 0 when none is checked), the "+ 12" box and the address text.
struct SetupChoices {
    int portRadio = 0;
    bool plus12 = false;
    int speedRadio = 0;
    int parityRadio = 0;
    int stopBitsRadio = 0;
    int timeoutRadio = 0;
    std::string addressText;
    int protocolRadio = 0;
    int samplingRadio = 0;
    int durationRadio = 0;

    bool operator==(const SetupChoices&) const = default;
};

// Opening: brings deviceAddress, sampleInterval and recordDuration into their allowed values in
// the record at once (they stay so even when the dialog is cancelled) and gives the choice
// that shows each field, the nearest one for a value outside its set.
SetupChoices openingChoices(model::CommSettings& settings);

// OK: the record the choices stand for; every field is rewritten.
model::CommSettings settingsFromChoices(const SetupChoices& choices);

// Choosing a protocol radio presets parity and stop bits: none and 2 for Modbus RTU, even and
// 1 for the other two.
void applyProtocolPreset(SetupChoices& choices, int protocolRadio);

// The dialog's words for a line choice: "19200", "EVEN", "2" (a parity code that is not even
// or none is "ODD"); empty for a value the dialog does not offer.
std::string_view speedLabel(int baudRate);
std::string_view parityLabel(int parity);
std::string_view stopBitsLabel(int stopBits);

// The label of the port radio at `index` (0..11): "COM01".."COM12", or "COM13".."COM24".
std::string portRadioLabel(int index, bool plus12);
// The COM number that radio stands for.
int portRadioComNumber(int index, bool plus12);

}  // namespace kav::forms
