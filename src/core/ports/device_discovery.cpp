/*
 * Reads tty devices from libudev into plain records and opens a monitor for later events.
 * ttyRecords takes a snapshot with a context of its own, and discoverSerialDevices passes it
 * through serialDevicesFrom. DeviceWatch keeps a separate context and monitor for its whole life,
 * with fd_ at -1 unless every setup step succeeded.
 */
#include "ports/device_discovery.h"

#include <libudev.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace kav::ports {

namespace {

// libudev returns null for a missing value, and building a std::string from null is undefined.
std::string text(const char* value) { return value ? value : ""; }

DeviceRecord recordOf(udev_device* device) {
    DeviceRecord record;
    record.kernelName = text(udev_device_get_sysname(device));
    record.devNode = text(udev_device_get_devnode(device));
    record.devPath = text(udev_device_get_devpath(device));
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_device_get_devlinks_list_entry(device)) {
        record.links.push_back(text(udev_list_entry_get_name(entry)));
    }
    udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(device)) {
        record.properties[text(udev_list_entry_get_name(entry))] =
            text(udev_list_entry_get_value(entry));
    }
    const std::string type = text(udev_device_get_sysattr_value(device, "type"));
    int code = 0;
    // uartType is set only when the attribute starts with a number that fits an int; otherwise it
    // keeps its default.
    if (!type.empty() &&
        std::from_chars(type.data(), type.data() + type.size(), code).ec == std::errc()) {
        record.uartType = code;
    }
    return record;
}

}  // namespace

std::vector<DeviceRecord> ttyRecords() {
    std::vector<DeviceRecord> records;
    udev* context = udev_new();
    if (!context) return records;
    udev_enumerate* enumerate = udev_enumerate_new(context);
    if (enumerate && udev_enumerate_add_match_subsystem(enumerate, "tty") >= 0 &&
        udev_enumerate_scan_devices(enumerate) >= 0) {
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            udev_device* device =
                udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
            // A device can vanish between the scan and this call, which then gives null; the rest
            // are still listed.
            if (!device) continue;
            records.push_back(recordOf(device));
            udev_device_unref(device);
        }
    }
    // Reached on failure as well, so enumerate may be null here, while context never is.
    if (enumerate) udev_enumerate_unref(enumerate);
    udev_unref(context);
    return records;
}

std::vector<SerialDevice> discoverSerialDevices() { return serialDevicesFrom(ttyRecords()); }

DeviceWatch::DeviceWatch() {
    // Without the device manager running (a container) its events never come: the caller
    // then asks again now and then.
    if (::access("/run/udev/control", F_OK) != 0) return;
    udev_ = udev_new();
    if (!udev_) return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        // fd_ stays -1, and the destructor releases whatever was created.
        return;
    }
    fd_ = udev_monitor_get_fd(monitor_);
}

DeviceWatch::~DeviceWatch() {
    // This closes the descriptor fd() handed out, so the caller must stop watching it first.
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

bool DeviceWatch::takeEvents() {
    // monitor_ may be null when fd_ is -1, so it is not read then.
    if (fd_ < 0) return false;
    bool changed = false;
    // The monitor's socket does not block: a null device means nothing more has come.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const std::string_view action = text(udev_device_get_action(device));
        if (action == "add" || action == "remove") changed = true;
        udev_device_unref(device);
    }
    return changed;
}

}  // namespace kav::ports
