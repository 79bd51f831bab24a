#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/device_model.h"

namespace kav::transfer {

inline constexpr std::string_view portNotOpenText = "Port yet to open";
inline constexpr std::string_view readingText = "ﾊﾟﾗﾒｰﾀ読出し中.......";
inline constexpr std::string_view writingText = "ﾊﾟﾗﾒｰﾀ書込み中.......";
inline constexpr std::string_view modelDiffersText = "機種が異なります";

// "KAV30 ﾊﾟﾗﾒｰﾀ読出し中......." once the read has identified the device.
std::string modelReadingText(model::DeviceModel model);
// "KAV30 ﾊﾟﾗﾒｰﾀ書込み中....." (five dots) once the write has identified the device.
std::string modelWritingText(model::DeviceModel model);

// What the connected device has, built from the option word read from it.
std::string kav40OptionsDifferText(std::uint16_t deviceOptions);
std::string kav30OptionsDifferText(std::uint16_t deviceOptions);
std::string controlInputDiffersText(std::int16_t deviceInputType);

// The end message of the Read and Write commands for the model selected afterwards.
std::string readResultText(model::DeviceModel model, bool succeeded);
std::string writeResultText(model::DeviceModel model, bool succeeded);

}  // namespace kav::transfer
