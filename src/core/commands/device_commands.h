#pragma once

#include "commands/compare_commands.h"
#include "commands/device_view.h"
#include "commands/document_commands.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::commands {

// Read from the device, Write to the device and Monitor. Read and Write: settings dialog, port,
// transfer, log file and result message, in that order. The port is closed again on every path that
// opened it. With "書込み後に照合" on, a write that went through is read back and compared
// before the port closes.
class DeviceCommands {
public:
    DeviceCommands(ToolState& state, DocumentCommands& documents, CompareCommands& compare,
                   DeviceView& view, UserMessages& messages);

    void read();
    void write();
    // The settings dialog, then the monitor only when it ended with OK.
    void monitor();

private:
    ToolState& state_;
    DocumentCommands& documents_;
    CompareCommands& compare_;
    DeviceView& view_;
    UserMessages& messages_;
};

}  // namespace kav::commands
