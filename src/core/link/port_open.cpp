#include "link/port_open.h"

#include "link/port_location.h"
#include "link/port_texts.h"

namespace kav::link {

namespace {

bool tellWhy(PortOpenResult result, const PortLocation& location, UserMessages& messages) {
    if (result == PortOpenResult::opened) return true;
    messages.showMessage(portOpenMessageText(result), portHelpText(result, location));
    return false;
}

}  // namespace

bool openPortTellingWhy(Port& port, const model::CommSettings& settings,
                        const std::string& sharedFolder, UserMessages& messages) {
    const ComOpenResult open = port.openPort(settings, sharedFolder);
    if (open.opened()) return true;
    return tellWhy(open.result, locateComPort(open.comNumber, sharedFolder), messages);
}

bool openDeviceTellingWhy(Port& port, const std::string& devicePath,
                          const model::CommSettings& settings, UserMessages& messages) {
    const PortLocation location = locateDevice(devicePath);
    return tellWhy(port.openDevice(location.path, settings), location, messages);
}

}  // namespace kav::link
