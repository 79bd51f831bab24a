#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/device_model.h"
#include "model/parameter_values.h"

namespace kav::model {

inline constexpr std::size_t parameterFileSize = 120;

std::array<std::uint8_t, parameterFileSize> encodeParameterFile(const ParameterValues& values,
                                                                DeviceModel currentModel);
// Leaves exactly the 120-byte record at `path` (atomically replaced); false on a file error.
bool writeParameterFile(const std::string& path, const ParameterValues& values,
                        DeviceModel currentModel);

enum class ParameterFileOutcome { cannotOpen, invalidData, success };
struct ParameterFileRead {
    ParameterFileOutcome outcome;
    DeviceModel model = DeviceModel::KAV40;  // the file's model tag, on success
};
// The record's model; takes its 27 values and both option words only when it is 120 bytes
// with a known tag (nullopt otherwise, `values` untouched).
std::optional<DeviceModel> decodeParameterFile(std::string_view bytes, ParameterValues& values);
// Changes `values` (27 fields and both option words) only on success.
ParameterFileRead readParameterFile(const std::string& path, ParameterValues& values);
// The tool's message for a file that could not be taken; empty on success.
std::string_view parameterFileFailureText(ParameterFileOutcome outcome);

}  // namespace kav::model
