#pragma once

#include <string>

#include "link/open_runner.h"
#include "link/port.h"
#include "model/comm_settings.h"
#include "user_messages.h"

namespace kav::link {

// Opens the port the settings name (or an explicit device); when it does not open, shows the
// port's message with what was found beneath it, and returns false. The open itself runs
// through `runner`; the message is shown in the caller's thread once it has returned.
bool openPortTellingWhy(Port& port, const model::CommSettings& settings,
                        const std::string& sharedFolder, UserMessages& messages,
                        OpenRunner& runner = inlineOpenRunner());
bool openDeviceTellingWhy(Port& port, const std::string& devicePath,
                          const model::CommSettings& settings, UserMessages& messages);

}  // namespace kav::link
