#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kav::model {

// A settings file may carry any code; every code other than 0 and 1 is laid out as the KAV30E.
enum class DeviceModel : int { KAV40 = 0, KAV30 = 1, KAV30E = 2 };

inline constexpr std::array<std::string_view, 4> modelNames{"KAV40", "KAV30", "KAV30E", "KAVxx"};
// The last name, "KAVxx", is for a code no model has.
inline constexpr int unknownModelIndex = static_cast<int>(modelNames.size()) - 1;

// Index into modelNames; a code no model has gives "KAVxx".
constexpr std::string_view modelName(DeviceModel model) {
    const int code = static_cast<int>(model);
    return (code >= 0 && code < unknownModelIndex) ? modelNames[code]
                                                   : modelNames[unknownModelIndex];
}

// The known model called `name` ("KAV30E"); nullopt for any other text, "KAVxx" too.
constexpr std::optional<DeviceModel> modelNamed(std::string_view name) {
    for (int code = 0; code < unknownModelIndex; ++code) {
        if (modelNames[code] == name) return static_cast<DeviceModel>(code);
    }
    return std::nullopt;
}

// The model a code stands for when the form is laid out: 0 KAV40, 1 KAV30, anything else KAV30E.
constexpr DeviceModel layoutModel(DeviceModel model) {
    const int code = static_cast<int>(model);
    return code == 0 ? DeviceModel::KAV40 : code == 1 ? DeviceModel::KAV30 : DeviceModel::KAV30E;
}

}  // namespace kav::model
