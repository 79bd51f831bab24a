#pragma once

#include <string>

#include "link/port.h"
#include "model/comm_settings.h"
#include "user_messages.h"

namespace kav::link {

// Opens the port the settings name (or an explicit device); when it does not open, shows the
// port's message with what was found beneath it, and returns false.
bool openPortTellingWhy(Port& port, const model::CommSettings& settings,
                        const std::string& sharedFolder, UserMessages& messages);
bool openDeviceTellingWhy(Port& port, const std::string& devicePath,
                          const model::CommSettings& settings, UserMessages& messages);

}  // namespace kav::link
