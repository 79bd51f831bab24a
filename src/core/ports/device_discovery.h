#pragma once

#include <vector>

#include "ports/serial_device.h"

struct udev;
struct udev_monitor;

namespace kav::ports {

// The tty records the device manager knows now (empty when it cannot be asked).
std::vector<DeviceRecord> ttyRecords();
// The serial devices present now.
std::vector<SerialDevice> discoverSerialDevices();

// Tells when a tty comes or goes. Watch fd() for input, then call takeEvents().
class DeviceWatch {
public:
    DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;
    ~DeviceWatch();

    // -1 when no events can be had (no device manager here): the caller asks again now and
    // then instead.
    int fd() const { return fd_; }
    // Reads what has arrived without waiting; true when a tty was added or removed.
    bool takeEvents();

private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int fd_ = -1;
};

}  // namespace kav::ports
