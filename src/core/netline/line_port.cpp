#include "netline/line_port.h"

#include "link/net_address.h"

namespace kav::netline {

// The pacing history is the one the transactions see (this port's); a new open starts it anew,
// as each port does for its own.
link::ComOpenResult LinePort::openPort(const model::CommSettings& settings,
                                       const std::string& sharedFolder) {
    closePort();
    network_ = false;
    history = {};
    return serialPort_.openPort(settings, sharedFolder);
}

link::PortOpenResult LinePort::openDevice(const std::string& devicePath,
                                          const model::CommSettings& settings) {
    closePort();
    network_ = link::looksLikeNetAddress(devicePath);
    history = {};
    return active().openDevice(devicePath, settings);
}

link::PortOpenResult LinePort::reopen() {
    history = {};
    return active().reopen();
}

link::PortOpenResult LinePort::reopen(const model::CommSettings& settings) {
    history = {};
    return active().reopen(settings);
}

bool LinePort::closePort() {
    const bool serialClosed = serialPort_.closePort();
    const bool networkClosed = networkPort_.closePort();
    return serialClosed || networkClosed;
}

}  // namespace kav::netline
