#include "netline/line_port.h"

#include "link/net_address.h"
#include "link/port_location.h"

namespace kav::netline {

// The pacing history is the one the transactions see (this port's); a new open starts it anew,
// as each port does for its own.
// COMn leads to a network line when its entry beside the COM links names one: the one place
// where a COM number is told apart, for every program.
link::ComOpenResult LinePort::openPort(const model::CommSettings& settings,
                                       const std::string& sharedFolder) {
    closePort();
    history = {};
    const int com = settings.comNumber();
    const link::PortLocation location = link::locateComPort(com, sharedFolder);
    network_ = location.viaNetwork();
    if (!network_) return serialPort_.openPort(settings, sharedFolder);
    if (!link::parseNetAddress(location.path).address) {
        return {link::PortOpenResult::badAddress, com};
    }
    return {networkPort_.openDevice(location.path, settings), com};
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
