#pragma once

#include <string>

namespace kav::link {

// Where a COM number leads on this machine.
struct PortLocation {
    std::string name;         // "COM3", or the device path given instead of a COM number
    std::string path;         // what is opened
    std::string linkTarget;   // where `path` points when it is a mapping link, else empty
    std::string mappingLink;  // <shared folder>/ports/comN whether it exists or not; may be empty

    // The device behind the name, as the user knows it.
    const std::string& device() const { return linkTarget.empty() ? path : linkTarget; }
    bool viaLink() const { return !mappingLink.empty() && path == mappingLink; }
};

// COMn is the link <sharedFolder>/ports/comN when that exists, else /dev/ttyS<n-1>.
PortLocation locateComPort(int comNumber, const std::string& sharedFolder);
PortLocation locateDevice(const std::string& devicePath);

// What can be told about a port without opening it (opening may reset what hangs on it).
enum class PortPresence { present, missing, notSerialDevice, permissionRefused };
// `sysfsRoot` holds dev/char/<major>:<minor>/type, where a UART-style driver says 0 for a
// name with no chip behind it.
PortPresence probePort(const std::string& path, const std::string& sysfsRoot = "/sys");

}  // namespace kav::link
