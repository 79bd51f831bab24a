#pragma once

#include <string>

namespace kav::link {

// Where a COM number leads on this machine.
struct PortLocation {
    std::string name;         // "COM3", or the device path given instead of a COM number
    std::string path;         // what is opened
    std::string linkTarget;   // where `path` points when it is a mapping link, else empty
    std::string mappingLink;  // <shared folder>/ports/comN whether it exists or not; may be empty
    // <shared folder>/ports/comN.net when COMn leads to a network line: `path` is then the URL
    // it holds, or empty when the entry is no regular file we can read (nothing is opened).
    std::string networkEntry;

    // The device behind the name, as the user knows it.
    const std::string& device() const { return linkTarget.empty() ? path : linkTarget; }
    bool viaLink() const { return !mappingLink.empty() && path == mappingLink; }
    bool viaNetwork() const { return !networkEntry.empty(); }
    bool operator==(const PortLocation&) const = default;
};

// COMn is the network line named in <sharedFolder>/ports/comN.net when that entry exists, else
// the link <sharedFolder>/ports/comN when that exists, else /dev/ttyS<n-1>.
PortLocation locateComPort(int comNumber, const std::string& sharedFolder);
// A device path, or a URL of a network line (--device).
PortLocation locateDevice(const std::string& devicePath);

// Where COMn's network line is written down, beside its link (pure; no file is touched).
std::string networkEntryPath(int comNumber, const std::string& sharedFolder);
inline constexpr std::size_t networkEntryMaxBytes = 512;

// A raw TCP line (tcp://): its speed, parity and stop bits are fixed on the server.
bool lineFixedByServer(const PortLocation& location);

// What can be told about a port without opening it (opening may reset what hangs on it).
// A network line is not contacted: `network` says only that its URL is well formed.
enum class PortPresence { present, missing, notSerialDevice, permissionRefused, network };
// `sysfsRoot` holds dev/char/<major>:<minor>/type, where a UART-style driver says 0 for a
// name with no chip behind it.
PortPresence probePort(const std::string& path, const std::string& sysfsRoot = "/sys");

}  // namespace kav::link
