#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kav::ports {

// What the device manager records of one tty: its kernel name, node, links and properties.
struct DeviceRecord {
    std::string kernelName;                         // "ttyUSB0"
    std::string devNode;                            // "/dev/ttyUSB0"
    std::string devPath;                            // "/devices/pci0000:00/.../ttyUSB0"
    std::vector<std::string> links;                 // other names of the node
    std::map<std::string, std::string> properties;  // ID_VENDOR, ID_MODEL, ID_SERIAL_SHORT, ...
    std::optional<int> uartType;                    // sysfs "type" where the driver has it
};

// A serial device that is present, as the tool offers it.
struct SerialDevice {
    std::string path;        // the name that stays when it is plugged in elsewhere
    std::string kernelName;  // "ttyUSB0"
    std::string vendor;
    std::string product;
    std::string serial;

    // "FTDI FT232R USB UART (A10K4ZQ3)", or the kernel name when nothing more is known.
    std::string label() const;
    bool operator==(const SerialDevice&) const = default;
};

// nullopt for a tty that is no serial device here: virtual consoles and pseudo-terminals, and
// a ttyS name with no UART behind it.
std::optional<SerialDevice> serialDeviceFrom(const DeviceRecord& record);

// The serial devices among the records, in the order of their kernel names (ttyS2 before
// ttyS10).
std::vector<SerialDevice> serialDevicesFrom(const std::vector<DeviceRecord>& records);

}  // namespace kav::ports
