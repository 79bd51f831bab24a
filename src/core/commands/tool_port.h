#pragma once

#include "link/port_open.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::commands {

// Opens the tool's port with the settings in force; says why when it cannot.
inline bool openToolPort(ToolState& state, UserMessages& messages) {
    return link::openPortTellingWhy(state.port, state.settings, state.paths.sharedFolder, messages);
}

}  // namespace kav::commands
