#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/comm_settings.h"
#include "model/device_model.h"
#include "model/shared_folder.h"
#include "user_messages.h"

namespace kav::model {

inline constexpr std::size_t settingsFileSize = 24;

std::array<std::uint8_t, settingsFileSize> encodeSettings(const CommSettings& settings,
                                                          DeviceModel currentModel);
// Missing bytes read as zero; bytes past 23 are ignored; nothing is validated.
void decodeSettings(const std::uint8_t* bytes, std::size_t count, CommSettings& settings,
                    DeviceModel& currentModel);

// Reads the settings file `name` in `folder` into the record, as loading does, but never
// creates or changes a file; `missing` and `unusable` (a link, not a regular file, held by
// another program) leave the record as it was.
FolderReadStatus readSettings(const std::string& folder, std::string_view name,
                              CommSettings& settings, DeviceModel& currentModel);

// Loads KavTool.ini from the shared folder, or sets the defaults and creates the file.
void loadSettings(const WorkingPaths& paths, CommSettings& settings, DeviceModel& currentModel,
                  UserMessages& messages);
void saveSettings(const WorkingPaths& paths, const CommSettings& settings, DeviceModel currentModel,
                  UserMessages& messages);

}  // namespace kav::model
