/*
 * Opens the tool's port with its current settings, passing on the message sink for failures.
 */
#include "monitor/tool_port_line.h"

#include "link/port_open.h"

namespace kav::monitor {

bool ToolPortLine::open() {
    return link::openPortTellingWhy(tool_.port, tool_.settings, tool_.paths.sharedFolder,
                                    messages_);
}

}  // namespace kav::monitor
