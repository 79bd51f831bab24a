/*
 * Translates between the communication settings and the radios and address text of the setup
 * dialog. Tables pair each stored value with its radio, and `radioFor` and `valueOf` search them
 * in opposite directions, each with a fallback for what the table lacks. `openingChoices` goes
 * from settings to dialog and `settingsFromChoices` builds new settings on the way back, while
 * `applyProtocolPreset` adjusts the choices in between. The label functions read their words from
 * the same tables, so dialog and labels agree.
 */
#include "forms/setup_choices.h"

#include <algorithm>
#include <array>
#include <span>

#include "forms/edit_number.h"
#include "forms/setup_ids.h"
#include "forms/setup_texts.h"

namespace kav::forms {

namespace ids = setupIds;

namespace {

// One value of a field, the radio that shows it and the radio's words.
struct Choice {
    int value;
    int radio;
    const char* label = "";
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

// The line choices with the radios (and their words) that show them, one for each in its order.
template <std::size_t N>
constexpr std::array<Choice, N> shownBy(const std::array<model::LineChoice, N>& values,
                                        const std::array<int, N>& radios,
                                        const std::array<const char*, N>& labels) {
    // The pairing is by position alone, so the radios and labels must follow the order of the
    // model's array.
    std::array<Choice, N> choices{};
    for (std::size_t i = 0; i < N; ++i) choices[i] = {values[i].value, radios[i], labels[i]};
    return choices;
}

namespace t = setupTexts;

// N comes from the model's array: a list with too many entries does not compile, but a short one
// does, leaving radio 0 and a null label at its end.
constexpr auto speeds =
    shownBy(model::speedChoices, {ids::speed9600, ids::speed19200}, {t::baud9600, t::baud19200});
constexpr auto parities =
    shownBy(model::parityChoices, {ids::parityEven, ids::parityNone, ids::parityOdd},
            {t::even, t::none, t::odd});
constexpr auto stopBits =
    shownBy(model::stopBitsChoices, {ids::stopBits1, ids::stopBits2}, {t::one, t::two});
constexpr auto timeouts =
    shownBy(model::timeoutChoices, {ids::timeout50, ids::timeout100, ids::timeout200},
            {t::ms50, t::ms100, t::ms200});
constexpr Choice protocols[] = {
    {0, ids::protocolNative}, {1, ids::protocolModbusRtu}, {2, ids::protocolModbusAscii}};
// Stored in seconds: 300 for five minutes here, 86400 for 24 hours in the table below.
constexpr Choice samplings[] = {
    {10, ids::sampling10s}, {60, ids::sampling1min}, {300, ids::sampling5min}};
constexpr Choice durations[] = {
    {600, ids::duration10min}, {3600, ids::duration1hour}, {86400, ids::duration24hour}};

// A value outside the table gives an empty view, which `parityLabel` relies on to detect an
// unknown parity.
std::string_view labelOf(int value, std::span<const Choice> choices) {
    for (const Choice& c : choices) {
        if (c.value == value) return c.label;
    }
    return {};
}

bool isOneOf(int value, std::span<const Choice> choices) {
    return std::any_of(choices.begin(), choices.end(),
                       [value](const Choice& c) { return c.value == value; });
}

}  // namespace

// Changes the caller's settings too: the address is clamped, and an interval or duration without a
// radio becomes 10 or 600 seconds. An unknown port, speed, parity or timeout just shows a fallback
// radio, and its stored value stays as it was.
SetupChoices openingChoices(model::CommSettings& settings) {
    settings.deviceAddress =
        std::clamp(settings.deviceAddress, model::lowestDeviceAddress, model::highestDeviceAddress);
    if (!isOneOf(settings.sampleInterval, samplings)) settings.sampleInterval = 10;
    if (!isOneOf(settings.recordDuration, durations)) settings.recordDuration = 600;

    SetupChoices c;
    // Guards the index below: port 1 is radio 0, and a port outside the group shows the first
    // radio.
    const bool portInRange = settings.port >= 1 && settings.port <= model::comGroupSize;
    c.portRadio = ids::portRadios[portInRange ? settings.port - 1 : 0];
    c.plus12 = model::upperComGroup(settings.portPlus12);
    c.speedRadio = radioFor(settings.baudRate, speeds, ids::speed9600);
    c.parityRadio = radioFor(settings.parity, parities, ids::parityOdd);
    // Any number other than 1 shows as two stop bits.
    c.stopBitsRadio = settings.stopBits == 1 ? ids::stopBits1 : ids::stopBits2;
    c.timeoutRadio = radioFor(settings.timeoutMs, timeouts, ids::timeout200);
    c.addressText = std::to_string(settings.deviceAddress);
    c.protocolRadio = ids::protocolNative;
    c.samplingRadio = radioFor(settings.sampleInterval, samplings, ids::sampling10s);
    c.durationRadio = radioFor(settings.recordDuration, durations, ids::duration10min);
    return c;
}

model::CommSettings settingsFromChoices(const SetupChoices& c) {
    model::CommSettings s;
    // Text without digits reads as 0 and is then clamped like any other number.
    s.deviceAddress = std::clamp(editNumberWide(c.addressText), model::lowestDeviceAddress,
                                 model::highestDeviceAddress);
    // The reverse of the index in `openingChoices`: the radio at position 2 gives port 3, and an
    // unknown radio gives port 1.
    const auto port = std::find(ids::portRadios.begin(), ids::portRadios.end(), c.portRadio);
    s.port =
        port == ids::portRadios.end() ? 1 : static_cast<int>(port - ids::portRadios.begin()) + 1;
    s.portPlus12 = c.plus12 ? 1 : 0;
    // With no radio of a group checked, the dialog has always stored its last choice (its
    // first for the parity).
    s.baudRate = valueOf(c.speedRadio, speeds, speeds.back().value);
    // The fallbacks depend on table order: the first parity is the even radio's, so reordering the
    // model's choices would change what is stored here.
    s.parity = valueOf(c.parityRadio, parities, parities.front().value);
    s.timeoutMs = valueOf(c.timeoutRadio, timeouts, timeouts.back().value);
    s.stopBits = valueOf(c.stopBitsRadio, stopBits, stopBits.back().value);
    s.protocol = valueOf(c.protocolRadio, protocols, 2);
    s.sampleInterval = valueOf(c.samplingRadio, samplings, 10);
    s.recordDuration = valueOf(c.durationRadio, durations, 600);
    return s;
}

// Touches just protocol, parity and stop bits; speed, timeout, address and port keep what the user
// chose.
void applyProtocolPreset(SetupChoices& choices, int protocolRadio) {
    choices.protocolRadio = protocolRadio;
    // RTU drops the parity bit and adds a stop bit, so the character keeps its length: 0 + 2 bits
    // against 1 + 1 for the other protocols.
    const bool rtu = protocolRadio == ids::protocolModbusRtu;
    choices.parityRadio = rtu ? ids::parityNone : ids::parityEven;
    choices.stopBitsRadio = rtu ? ids::stopBits2 : ids::stopBits1;
}

// `index` counts the radios from 0, while the model counts ports from 1.
int portRadioComNumber(int index, bool plus12) { return model::comNumberOf(index + 1, plus12); }

std::string_view speedLabel(int baudRate) { return labelOf(baudRate, speeds); }
std::string_view parityLabel(int parity) {
    // An unknown parity is called odd, matching the radio `openingChoices` falls back to.
    const std::string_view label = labelOf(parity, parities);
    return label.empty() ? t::odd : label;
}
std::string_view stopBitsLabel(int bits) { return labelOf(bits, stopBits); }

std::string portRadioLabel(int index, bool plus12) {
    // Padded to two digits, so 3 reads "COM03" and 12 reads "COM12".
    const int com = portRadioComNumber(index, plus12);
    return (com < 10 ? "COM0" : "COM") + std::to_string(com);
}

}  // namespace kav::forms
