#pragma once

#include <string>

#include "model/comm_settings.h"
#include "model/device_model.h"
#include "model/shared_folder.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::commands {

// The tool's start, before anything is shown: the working paths from the program's own file
// and the shared folder, the settings (a missing file is created, a problem told through
// `messages`), the tool's preferences, and the values reset to the defaults of the model the
// settings name. Returns the model the form is laid out for.
model::DeviceModel startTool(ToolState& state, const std::string& executablePath,
                             const std::string& sharedFolder, UserMessages& messages);

// The settings a start without windows takes: KavTool.ini in `sharedFolder` as the tool loads
// it, only read, never created or changed (kavctl runs beside the tool, often as another user).
// A missing or unusable file leaves the defaults; `file` says which, for the caller to tell
// in its own words.
struct ReadOnlyStart {
    model::CommSettings settings;
    model::DeviceModel model = model::DeviceModel::KAV40;  // laid out as the form would be
    model::FolderReadStatus file = model::FolderReadStatus::missing;
};
ReadOnlyStart readToolStart(const std::string& sharedFolder);

// kavctl's start of a command that transfers a set: `readToolStart` into the state, whose
// values are reset to the defaults of that model, as the tool's start does. Paths and
// preferences stay unset: kavctl names its folder and files itself.
model::FolderReadStatus startToolReadOnly(ToolState& state, const std::string& sharedFolder);

}  // namespace kav::commands
