/*
 * Opens a port and, when that fails, turns the result and the port's location into one message for
 * the user. Both entry points end in a plain yes or no, with the message already shown on a no.
 */
#include "link/port_open.h"

#include "link/net_address.h"
#include "link/port_location.h"
#include "link/port_texts.h"

namespace kav::link {

namespace {

bool tellWhy(PortOpenResult result, const PortLocation& location, UserMessages& messages) {
    if (result == PortOpenResult::opened) return true;
    messages.showMessage(portOpenMessageText(result), portHelpText(result, location));
    return false;
}

// The server a COM number's network line leads to, as HOST:PORT; empty for a local device.
std::string serverOf(const PortLocation& location) {
    // A malformed URL also gives an empty server, just as a local device does.
    if (!location.viaNetwork()) return {};
    const NetAddressParse parsed = parseNetAddress(location.path);
    return parsed.address ? parsed.address->hostPort() : std::string();
}

}  // namespace

bool openPortTellingWhy(Port& port, const model::CommSettings& settings,
                        const std::string& sharedFolder, UserMessages& messages,
                        OpenRunner& runner) {
    // The lambda writes here by reference, which relies on run returning only after the open has.
    ComOpenResult open;
    runner.run(serverOf(locateComPort(settings.comNumber(), sharedFolder)),
               [&] { open = port.openPort(settings, sharedFolder); });
    if (open.opened()) return true;
    // Located afresh from the number the port reported, so the help describes what is there after
    // the attempt.
    return tellWhy(open.result, locateComPort(open.comNumber, sharedFolder), messages);
}

bool openDeviceTellingWhy(Port& port, const std::string& devicePath,
                          const model::CommSettings& settings, UserMessages& messages) {
    const PortLocation location = locateDevice(devicePath);
    return tellWhy(port.openDevice(location.path, settings), location, messages);
}

}  // namespace kav::link
