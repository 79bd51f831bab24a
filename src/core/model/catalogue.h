#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/device_model.h"
#include "model/parameter_values.h"
#include "model/register_text.h"

namespace kav::model {

inline constexpr std::string_view toolVersion = "1.50";
inline constexpr std::string_view settingsFileName = "KavTool.ini";
inline constexpr std::string_view commLogFileName = "comlog.txt";
inline constexpr std::string_view dataLogFileName = "datalog.csv";
inline constexpr std::string_view manualFileName = "KavTool.pdf";

// One catalogue row. `label` is UTF-8, padded with blanks to 21 bytes as counted in CP932.
// The terminator row has registerText "0000" and no bound field (value == nullptr).
struct ParamEntry {
    std::string_view label;
    std::int16_t ParameterValues::*value;
    std::string_view registerText;
    std::int16_t minValue;
    std::int16_t maxValue;
    std::int16_t defaultValue;
    std::uint16_t optionMask;

    bool isTerminator() const { return registerText == "0000"; }
};

// Each table includes its terminator row as the last element.
extern const std::span<const ParamEntry> catalogueKav40;   // 27 rows + terminator
extern const std::span<const ParamEntry> catalogueKav30;   // 13 rows + terminator
extern const std::span<const ParamEntry> catalogueKav30E;  // 15 rows + terminator

std::span<const ParamEntry> catalogueFor(DeviceModel model);
bool rowApplies(const ParamEntry& row, std::uint16_t optionWord);
inline std::uint16_t registerNumber(const ParamEntry& row) {
    return registerNumberOf(row.registerText);
}

// The options of the given model: optionFlags for KAV40, currentDetectOption otherwise.
std::uint16_t optionsOf(const ParameterValues& values, DeviceModel model);

// Sets the fields bound by the model's catalogue to their defaults and both option words to 0.
void resetToDefaults(ParameterValues& values, DeviceModel currentModel);

// Width of a UTF-8 text in CP932 bytes: ASCII and half-width katakana one, others two.
int cp932Width(std::string_view utf8);

}  // namespace kav::model
