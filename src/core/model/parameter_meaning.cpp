/*
 * Turns raw parameter values and option words into the words the form shows. A catalogue row is
 * matched to its choices by the member pointer it binds, so labels play no part in the lookup.
 * Option words are split into named bits per model, then worded, then joined behind the number.
 */
#include "model/parameter_meaning.h"

#include "model/choices.h"
#include "model/options.h"

namespace kav::model {

namespace {

constexpr const choices::CodedChoices* codedChoices[] = {
    &choices::keyLock,     &choices::alarms[0],    &choices::alarms[1],    &choices::alarms[2],
    &choices::alarms[3],   &choices::alarms[4],    &choices::alarms[5],    &choices::do1,
    &choices::do2,         &choices::di1,          &choices::di2,          &choices::di3,
    &choices::analogInput, &choices::analogOutput, &choices::controlInput, &choices::powerDip,
};

}  // namespace

std::optional<std::string_view> choiceMeaning(const ParamEntry& row, DeviceModel model,
                                              std::int16_t value) {
    // Must come before the knob loop, which also lists this field and would return nullopt for
    // code 0.
    if (row.value == &ParameterValues::gradientUpperSelect && value == choices::settingOnlyCode) {
        return choices::settingOnly;
    }
    for (const choices::KnobCodes& knob : choices::knobs) {
        if (knob.field != row.value) continue;
        // A knob the model lacks (VR3 on the smaller models) lies below the row's range.
        if (value >= -3 && value <= -1 && value >= row.minValue &&
            knob.minusOneToMinusThree[-value - 1] != nullptr) {
            // Code -1 maps to index 0 and -3 to index 2.
            return knob.minusOneToMinusThree[-value - 1];
        }
        // A knob field holding a plain number has no word, so the search ends here.
        return std::nullopt;
    }
    for (const choices::CodedChoices* c : codedChoices) {
        if (c->field != row.value) continue;
        // The model matters: code 1 of `powerFaultAlarm` is "AL2" on the KAV40 but "non" on the
        // KAV30.
        const std::optional<int> choice = choices::choiceOf(*c, value, model);
        if (!choice) return std::nullopt;
        // Compared by address, which works because the table above points at this same object.
        if (c == &choices::controlInput && *choice == 0 &&
            layoutModel(model) != DeviceModel::KAV40) {
            return choices::linear;
        }
        return c->names[static_cast<std::size_t>(*choice)];
    }
    return std::nullopt;
}

// The result is a view into the row's own text, not a copy.
std::string_view trimmedLabel(const ParamEntry& row) {
    std::string_view label = row.label;
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    return label;
}

bool inDeclaredRange(const ParamEntry& row, std::int16_t value) {
    return value >= row.minValue && value <= row.maxValue;
}

std::vector<OptionBit> decodeOptions(DeviceModel model, std::uint16_t word) {
    std::vector<OptionBit> bits;
    const auto add = [&](const options::NamedBit& b) {
        bits.push_back({b.bit, b.name, options::has(word, b.bit)});
    };
    if (layoutModel(model) == DeviceModel::KAV40) {
        for (const options::NamedBit& b : options::kav40Bits) add(b);
    } else {
        for (const options::NamedBit& b : options::kav30Bits) add(b);
    }
    return bits;
}

std::vector<std::string> optionStates(DeviceModel model, std::uint16_t word) {
    std::vector<std::string> states;
    for (const OptionBit& bit : decodeOptions(model, word)) {
        states.push_back(std::string(bit.name) + (bit.on ? " ON" : " OFF"));
    }
    return states;
}

// Word 3 on a KAV30 gives "3", two blanks, then the current detection name with " ON"; bit 2 has
// no name there and shows only in the number.
std::string optionsText(DeviceModel model, std::uint16_t word) {
    std::string text = std::to_string(word);
    const char* separator = "  ";
    for (const std::string& state : optionStates(model, word)) {
        text += separator + state;
        separator = ", ";
    }
    return text;
}

}  // namespace kav::model
