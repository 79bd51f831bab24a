#pragma once

#include <string>

#include "link/link.h"
#include "model/comm_settings.h"

namespace kav::link {

// What opening the port came to. The reasons for an unusable port share one message;
// the caller shows it (portOpenMessageText, portHelpText).
enum class PortOpenResult {
    opened,
    missing,            // no device under the name, or no hardware behind it
    notSerialDevice,    // a file, a folder, a FIFO, a device that is no terminal
    permissionRefused,  // the user may not open it
    inUse,              // another program holds it
    stateFailed,        // the line parameters could not be read
    setupFailed,        // the line parameters were refused (a network server: not confirmed)
    // A network line (link/net_address.h):
    badAddress,         // the URL is not one of the two forms
    hostNotFound,       // the host name has no address
    connectionRefused,  // nothing listens there, or the connection failed
    connectTimedOut,    // no answer within the connect timeout
};

// What opening a COM number came to, and the COM number the settings named.
struct ComOpenResult {
    PortOpenResult result = PortOpenResult::missing;
    int comNumber = 0;

    bool opened() const { return result == PortOpenResult::opened; }
};

// The program's port: a link that is opened for one activity and closed after it. The serial
// port is the real one; tests hand the program a scripted port (tests/support/scripted_port.h).
class Port : public Link {
public:
    // Opens COMn, n = settings.comNumber() (a stored `port` above 12 counts as 1). Anything
    // but `opened` leaves the port closed.
    virtual ComOpenResult openPort(const model::CommSettings& settings,
                                   const std::string& sharedFolder) = 0;
    // The same on an explicit device path (the command-line companion's --device).
    virtual PortOpenResult openDevice(const std::string& devicePath,
                                      const model::CommSettings& settings) = 0;
    // Opens again the line the last successful open reached, with its settings: the same path,
    // and only while it leads to the same device as then (a COM link since removed or pointed
    // elsewhere is `missing`). It never falls back to another device. `missing` before any open.
    virtual PortOpenResult reopen() = 0;
    // The same with other line settings (speed, parity, stop bits, reply timeout), as a bus
    // scan going on to its next setting.
    virtual PortOpenResult reopen(const model::CommSettings& settings) = 0;
    // Also called when the port may not be open; false then.
    virtual bool closePort() = 0;
};

}  // namespace kav::link
