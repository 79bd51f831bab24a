#pragma once

#include "link/port_open.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::commands {

// Opens the tool's port with the settings in force, the open run through `runner`; says why
// when it cannot.
inline bool openToolPort(ToolState& state, UserMessages& messages,
                         link::OpenRunner& runner = link::inlineOpenRunner()) {
    return link::openPortTellingWhy(state.port, state.settings, state.paths.sharedFolder, messages,
                                    runner);
}

}  // namespace kav::commands
