#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "model/device_model.h"
#include "model/parameter_values.h"

namespace kav::model {

// What a choice value stands for, in the form's own words ("AL2", "4-20mA", "VR1"); nullopt
// for a plain number and for a code no choice of the model stands for.
std::optional<std::string_view> choiceMeaning(const ParamEntry& row, DeviceModel model,
                                              std::int16_t value);

// The catalogue label without the blanks that pad it to 21 bytes.
std::string_view trimmedLabel(const ParamEntry& row);

bool inDeclaredRange(const ParamEntry& row, std::int16_t value);

struct OptionBit {
    std::uint16_t bit;
    std::string_view name;  // the option box's text
    bool on;
};

// The options the model's word can hold, each with its state in `word`.
std::vector<OptionBit> decodeOptions(DeviceModel model, std::uint16_t word);
// Each of them by name and state: "アナログ補助入力 ON".
std::vector<std::string> optionStates(DeviceModel model, std::uint16_t word);
// "9  アナログ補助入力 ON, 警報出力２ OFF, ...": the word, then the states.
std::string optionsText(DeviceModel model, std::uint16_t word);

}  // namespace kav::model
