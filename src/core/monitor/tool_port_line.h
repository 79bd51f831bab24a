#pragma once

#include "monitor/monitor_session.h"
#include "tool_state.h"
#include "user_messages.h"

namespace kav::monitor {

// The tool's serial port as the monitor's line: opened from the settings, telling the user
// through `messages` why it did not open.
class ToolPortLine final : public MonitorLine {
public:
    ToolPortLine(ToolState& tool, UserMessages& messages) : tool_(tool), messages_(messages) {}

    bool open() override;
    bool reopen() override { return tool_.port.reopen() == link::PortOpenResult::opened; }
    void close() override { tool_.port.closePort(); }
    link::Link& link() override { return tool_.port; }

private:
    ToolState& tool_;
    UserMessages& messages_;
};

}  // namespace kav::monitor
