/*
 * Turns the device manager's raw tty records into a sorted list of serial devices to choose from.
 * Each record passes a chain of filters on node, device path and UART type; a survivor gets the
 * most stable path found among its links and readable names from its properties. Missing
 * properties travel as empty strings, which label() then leaves out.
 */
#include "ports/serial_device.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kav::ports {

namespace {

constexpr std::string_view byIdFolder = "/dev/serial/by-id/";
constexpr std::string_view virtualDevices = "/devices/virtual/";

std::string property(const DeviceRecord& record, const char* name) {
    const auto it = record.properties.find(name);
    return it == record.properties.end() ? std::string() : it->second;
}

// The device manager writes blanks in its ID_ names as '_'.
std::string spaced(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// The name as read by a person: the database's name where known, else the device's own.
std::string nameOf(const DeviceRecord& record, const char* fromDatabase, const char* own) {
    const std::string known = property(record, fromDatabase);
    return known.empty() ? spaced(property(record, own)) : known;
}

// "ttyS10" after "ttyS2": the trailing number compared as a number.
bool kernelOrder(const std::string& a, const std::string& b) {
    // The name is cut before its trailing digits and compared as a pair, prefix first: "ttyUSB0"
    // gives {"ttyUSB", 0} and sorts after "ttyS10". A name without a number counts as -1, so it
    // comes before number 0 of the same prefix.
    auto split = [](const std::string& s) {
        std::size_t digits = s.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
        const std::string number = s.substr(digits);
        return std::pair{s.substr(0, digits), number.empty() ? -1L : std::stol(number)};
    };
    return split(a) < split(b);
}

}  // namespace

std::string SerialDevice::label() const {
    std::string text = vendor;
    if (!product.empty()) text += (text.empty() ? "" : " ") + product;
    // A serial number alone does not make a label: without vendor and product the kernel name is
    // used, even if the serial is known.
    if (text.empty()) return kernelName;
    if (!serial.empty()) text += " (" + serial + ")";
    return text;
}

std::optional<SerialDevice> serialDeviceFrom(const DeviceRecord& record) {
    // rfind with position 0 looks only at the start of the text, so it is a prefix test.
    if (record.devNode.rfind("/dev/tty", 0) != 0) return std::nullopt;
    // Consoles such as /dev/tty1 pass the prefix test above and are dropped here by their virtual
    // device path.
    if (record.devPath.empty() || record.devPath.rfind(virtualDevices, 0) == 0) {
        return std::nullopt;
    }
    // A UART driver keeps names for ports that may be absent and says type 0 for those.
    if (record.uartType && *record.uartType == 0) return std::nullopt;
    // A missing type is fatal only for ttyS names; a ttyUSB0 without one stays in the list.
    if (record.kernelName.rfind("ttyS", 0) == 0 && !record.uartType) return std::nullopt;

    SerialDevice device;
    device.kernelName = record.kernelName;
    device.path = record.devNode;
    // The first by-id link wins. Without one the path remains the kernel's node, which can change
    // when devices are plugged in in another order.
    for (const std::string& link : record.links) {
        if (link.rfind(byIdFolder, 0) == 0) {
            device.path = link;
            break;
        }
    }
    device.vendor = nameOf(record, "ID_VENDOR_FROM_DATABASE", "ID_VENDOR");
    device.product = nameOf(record, "ID_MODEL_FROM_DATABASE", "ID_MODEL");
    device.serial = property(record, "ID_SERIAL_SHORT");
    return device;
}

std::vector<SerialDevice> serialDevicesFrom(const std::vector<DeviceRecord>& records) {
    std::vector<SerialDevice> devices;
    for (const DeviceRecord& record : records) {
        if (auto device = serialDeviceFrom(record)) devices.push_back(std::move(*device));
    }
    std::sort(devices.begin(), devices.end(), [](const SerialDevice& a, const SerialDevice& b) {
        return kernelOrder(a.kernelName, b.kernelName);
    });
    return devices;
}

}  // namespace kav::ports
