#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The option words of a set (optionFlags of the KAV40, currentDetectOption of the KAV30 and
// KAV30E): what each bit stands for and its name as the form's option boxes show it.
namespace kav::model::options {

// optionFlags of the KAV40
inline constexpr std::uint16_t analogAuxInput = 1;
inline constexpr std::uint16_t alarmOutput2 = 2;
inline constexpr std::uint16_t digitalOutput = 4;
inline constexpr std::uint16_t analogOutput = 8;
// currentDetectOption of the KAV30 and KAV30E
inline constexpr std::uint16_t currentDetection = 1;

inline constexpr std::string_view analogAuxInputName = "アナログ補助入力";
inline constexpr std::string_view alarmOutput2Name = "警報出力２";
inline constexpr std::string_view digitalOutputName = "ディジタル制御出力";
inline constexpr std::string_view analogOutputName = "アナログ出力";
inline constexpr std::string_view currentDetectionName = "出力電流検出機能";

struct NamedBit {
    std::uint16_t bit;
    std::string_view name;
};

// In the order the form lists them.
inline constexpr std::array<NamedBit, 4> kav40Bits{{{analogAuxInput, analogAuxInputName},
                                                    {alarmOutput2, alarmOutput2Name},
                                                    {digitalOutput, digitalOutputName},
                                                    {analogOutput, analogOutputName}}};
inline constexpr std::array<NamedBit, 1> kav30Bits{{{currentDetection, currentDetectionName}}};

constexpr bool has(std::uint16_t word, std::uint16_t bit) { return (word & bit) != 0; }

}  // namespace kav::model::options
