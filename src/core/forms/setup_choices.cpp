/*
 * Translates between the stored communication settings and the radio ids, tick box and address
 * text of the settings dialog. Opening corrects part of the record in place and derives the dialog
 * state from it; confirming builds a new record from that state. The same value and radio tables
 * serve both directions, so for a listed value the two conversions undo each other. The fallbacks
 * differ by direction, because one covers an unlisted value and the other an unlisted radio.
 */
#include "forms/setup_choices.h"

#include <algorithm>
#include <span>

#include "forms/edit_number.h"
#include "forms/setup_ids.h"

namespace kav::forms {

namespace ids = setupIds;

namespace {

// One value of a field and the radio that shows it.
struct Choice {
    int value;
    int radio;
};

// The radio of `value`, else `fallback`'s.
int radioFor(int value, std::span<const Choice> choices, int fallbackRadio) {
    for (const Choice& c : choices) {
        if (c.value == value) return c.radio;
    }
    return fallbackRadio;
}

// The value of `radio`, else `fallback`.
int valueOf(int radio, std::span<const Choice> choices, int fallbackValue) {
    for (const Choice& c : choices) {
        if (c.radio == radio) return c.value;
    }
    return fallbackValue;
}

// Each pair ties a stored value to its radio. A new choice needs a pair here, or opening shows the
// fallback radio and confirming stores the fallback value.
constexpr Choice speeds[] = {{9600, ids::speed9600}, {19200, ids::speed19200}};
constexpr Choice parities[] = {{model::ParityCode::even, ids::parityEven},
                               {model::ParityCode::none, ids::parityNone},
                               {model::ParityCode::odd, ids::parityOdd}};
constexpr Choice stopBits[] = {{1, ids::stopBits1}, {2, ids::stopBits2}};
constexpr Choice timeouts[] = {
    {50, ids::timeout50}, {100, ids::timeout100}, {200, ids::timeout200}};
constexpr Choice protocols[] = {
    {0, ids::protocolNative}, {1, ids::protocolModbusRtu}, {2, ids::protocolModbusAscii}};
constexpr Choice samplings[] = {
    {10, ids::sampling10s}, {60, ids::sampling1min}, {300, ids::sampling5min}};
constexpr Choice durations[] = {
    {600, ids::duration10min}, {3600, ids::duration1hour}, {86400, ids::duration24hour}};

bool isOneOf(int value, std::span<const Choice> choices) {
    return std::any_of(choices.begin(), choices.end(),
                       [value](const Choice& c) { return c.value == value; });
}

}  // namespace

SetupChoices openingChoices(model::CommSettings& settings) {
    settings.deviceAddress =
        std::clamp(settings.deviceAddress, model::lowestDeviceAddress, model::highestDeviceAddress);
    // Corrected before the radios are chosen below, so the record and the checked radio agree: an
    // interval of 30 becomes 10 and shows the 10 second radio.
    if (!isOneOf(settings.sampleInterval, samplings)) settings.sampleInterval = 10;
    if (!isOneOf(settings.recordDuration, durations)) settings.recordDuration = 600;

    SetupChoices c;
    // Ports count from 1 and the radio array from 0: port 3 checks portRadios[2]. A port outside
    // the group checks the first radio, while the record keeps its number.
    const bool portInRange = settings.port >= 1 && settings.port <= model::comGroupSize;
    c.portRadio = ids::portRadios[portInRange ? settings.port - 1 : 0];
    c.plus12 = model::upperComGroup(settings.portPlus12);
    c.speedRadio = radioFor(settings.baudRate, speeds, ids::speed9600);
    c.parityRadio = radioFor(settings.parity, parities, ids::parityOdd);
    c.stopBitsRadio = settings.stopBits == 1 ? ids::stopBits1 : ids::stopBits2;
    c.timeoutRadio = radioFor(settings.timeoutMs, timeouts, ids::timeout200);
    c.addressText = std::to_string(settings.deviceAddress);
    // The stored protocol is not consulted, so confirming without a new protocol choice stores 0.
    c.protocolRadio = ids::protocolNative;
    c.samplingRadio = radioFor(settings.sampleInterval, samplings, ids::sampling10s);
    c.durationRadio = radioFor(settings.recordDuration, durations, ids::duration10min);
    return c;
}

model::CommSettings settingsFromChoices(const SetupChoices& c) {
    model::CommSettings s;
    // The clamp comes after the parsing, so whatever number the text yields, the stored address is
    // within the limits.
    s.deviceAddress = std::clamp(editNumberWide(c.addressText), model::lowestDeviceAddress,
                                 model::highestDeviceAddress);
    const auto port = std::find(ids::portRadios.begin(), ids::portRadios.end(), c.portRadio);
    // The position in the array gives the port: radio 1057 is at index 5, hence port 6. An id not
    // in the array, such as 0 for none checked, gives port 1.
    s.port =
        port == ids::portRadios.end() ? 1 : static_cast<int>(port - ids::portRadios.begin()) + 1;
    s.portPlus12 = c.plus12 ? 1 : 0;
    s.baudRate = valueOf(c.speedRadio, speeds, 19200);
    s.parity = valueOf(c.parityRadio, parities, model::ParityCode::even);
    s.timeoutMs = valueOf(c.timeoutRadio, timeouts, 200);
    s.stopBits = valueOf(c.stopBitsRadio, stopBits, 2);
    s.protocol = valueOf(c.protocolRadio, protocols, 2);
    s.sampleInterval = valueOf(c.samplingRadio, samplings, 10);
    s.recordDuration = valueOf(c.durationRadio, durations, 600);
    return s;
}

// Overwrites parity and stop bits picked earlier, so a choice that should differ from the preset
// has to be made after the protocol. Only the dialog state changes here.
void applyProtocolPreset(SetupChoices& choices, int protocolRadio) {
    choices.protocolRadio = protocolRadio;
    const bool rtu = protocolRadio == ids::protocolModbusRtu;
    choices.parityRadio = rtu ? ids::parityNone : ids::parityEven;
    choices.stopBitsRadio = rtu ? ids::stopBits2 : ids::stopBits1;
}

int portRadioComNumber(int index, bool plus12) { return model::comNumberOf(index + 1, plus12); }

std::string portRadioLabel(int index, bool plus12) {
    const int com = portRadioComNumber(index, plus12);
    // Pads to two digits: 9 gives "COM09", 10 gives "COM10".
    return (com < 10 ? "COM0" : "COM") + std::to_string(com);
}

}  // namespace kav::forms
