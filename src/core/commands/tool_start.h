#pragma once

#include <string>

#include "model/device_model.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::commands {

// The tool's start, before anything is shown: the working paths from the program's own file
// and the shared folder, the settings (a missing file is created, a problem told through
// `messages`), the tool's preferences, and the values reset to the defaults of the model the
// settings name. Returns the model the form is laid out for.
model::DeviceModel startTool(ToolState& state, const std::string& executablePath,
                             const std::string& sharedFolder, UserMessages& messages);

}  // namespace kav::commands
