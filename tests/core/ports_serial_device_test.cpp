/*
 * Checks how records from the device manager become the list of serial ports offered to the user.
 * Each record is either turned into a device with a path, a kernel name and descriptive texts, or
 * dropped because no usable port stands behind it. The resulting list is then sorted and labelled.
 * Most cases use fixed records; the last test runs the discovery on the machine itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "ports/device_discovery.h"
#include "ports/serial_device.h"

namespace kav::ports {
namespace {

// Records as the device manager gives them on machines with these adapters.
DeviceRecord ftdi() {
    // The by-path link stands before the by-id link on purpose, so taking simply the first link
    // would give the wrong path.
    return {"ttyUSB0",
            "/dev/ttyUSB0",
            "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0",
            {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
             "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K4ZQ3-if00-port0"},
            {{"ID_VENDOR", "FTDI"},
             {"ID_MODEL", "FT232R_USB_UART"},
             {"ID_VENDOR_FROM_DATABASE", "Future Technology Devices International, Ltd"},
             {"ID_SERIAL_SHORT", "A10K4ZQ3"}},
            std::nullopt};
}

// The by-id link is preferred because it stays with the adapter when it is plugged in elsewhere.
// With only a by-path link the plain device node is used. The vendor name from the database wins
// over ID_VENDOR, and underscores in the model become spaces.
TEST(SerialDevices, RecordsGiveStablePathsAndNames) {
    struct Case {
        const char* what;
        DeviceRecord record;
        bool kept;
        SerialDevice expected;
    };
    // A ttyS name alone proves nothing: the last field must hold a UART type other than 0, so both
    // 0 and a missing type drop the record. Virtual terminals and records without a device node
    // are dropped as well.
    const Case cases[] = {
        {"USB adapter with a by-id name",
         ftdi(),
         true,
         {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K4ZQ3-if00-port0", "ttyUSB0",
          "Future Technology Devices International, Ltd", "FT232R USB UART", "A10K4ZQ3"}},
        {"CDC device without the device manager's names",
         {"ttyACM1",
          "/dev/ttyACM1",
          "/devices/pci0000:00/usb1/1-3/1-3:1.0/tty/ttyACM1",
          {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:3:1.0"},
          {},
          std::nullopt},
         true,
         {"/dev/ttyACM1", "ttyACM1", "", "", ""}},
        {"on-board UART",
         {"ttyS0", "/dev/ttyS0", "/devices/pnp0/00:04/tty/ttyS0", {}, {}, 4},
         true,
         {"/dev/ttyS0", "ttyS0", "", "", ""}},
        {"UART name without a chip",
         {"ttyS3", "/dev/ttyS3", "/devices/platform/serial8250/tty/ttyS3", {}, {}, 0},
         false,
         {}},
        {"ttyS without a type",
         {"ttyS1", "/dev/ttyS1", "/devices/platform/x/tty/ttyS1", {}, {}, {}},
         false,
         {}},
        {"virtual console",
         {"tty1", "/dev/tty1", "/devices/virtual/tty/tty1", {}, {}, {}},
         false,
         {}},
        {"pty master multiplexer",
         {"ptmx", "/dev/ptmx", "/devices/virtual/tty/ptmx", {}, {}, {}},
         false,
         {}},
        {"no device node", {"ttyUSB9", "", "/devices/usb/ttyUSB9", {}, {}, {}}, false, {}},
    };
    for (const Case& c : cases) {
        const std::optional<SerialDevice> device = serialDeviceFrom(c.record);
        // Must be an ASSERT: past this line a device is present exactly when one was expected, so
        // the comparison below has a meaningful right side.
        ASSERT_EQ(device.has_value(), c.kept) << c.what;
        if (device) {
            EXPECT_EQ(*device, c.expected) << c.what;
        }
    }
}

TEST(SerialDevices, LabelsAndOrder) {
    DeviceRecord own = ftdi();
    own.properties.erase("ID_VENDOR_FROM_DATABASE");
    // Without the database entry the vendor falls back to ID_VENDOR. The serial number goes in
    // brackets, and a device with no texts at all is labelled with its kernel name.
    EXPECT_EQ(serialDeviceFrom(own)->label(), "FTDI FT232R USB UART (A10K4ZQ3)");
    EXPECT_EQ((SerialDevice{"/dev/ttyS0", "ttyS0", "", "", ""}.label()), "ttyS0");

    const std::vector<DeviceRecord> records = {
        {"ttyS10", "/dev/ttyS10", "/devices/pnp0/tty/ttyS10", {}, {}, 4},
        {"ttyUSB0", "/dev/ttyUSB0", "/devices/usb/tty/ttyUSB0", {}, {}, {}},
        {"tty5", "/dev/tty5", "/devices/virtual/tty/tty5", {}, {}, {}},
        {"ttyS2", "/dev/ttyS2", "/devices/pnp0/tty/ttyS2", {}, {}, 4},
    };
    std::vector<std::string> names;
    for (const SerialDevice& d : serialDevicesFrom(records)) names.push_back(d.kernelName);
    // Numbers are compared as numbers: ttyS2 comes before ttyS10, although plain text order would
    // put it after. The console tty5 has been filtered out.
    EXPECT_EQ(names, (std::vector<std::string>{"ttyS2", "ttyS10", "ttyUSB0"}));
}

// Passes on a machine without serial ports too, as the loop is then empty; the recorded count
// tells in the test report how much was really checked.
TEST(SerialDevices, EveryDeviceFoundOnThisMachineIsThere) {
    const std::vector<SerialDevice> devices = discoverSerialDevices();
    RecordProperty("devices", static_cast<int>(devices.size()));
    for (const SerialDevice& device : devices) {
        struct stat st {};
        // stat follows links, so a by-id path is checked down to the character device it leads to.
        ASSERT_EQ(::stat(device.path.c_str(), &st), 0) << device.path;
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << device.path;
        EXPECT_FALSE(device.kernelName.empty());
    }
}

}  // namespace
}  // namespace kav::ports
