#pragma once

#include <cstdint>
#include <string>

#include "model/line_choices.h"

namespace kav::model {

// Regulator addresses on the line.
inline constexpr int lowestDeviceAddress = 1;
inline constexpr int highestDeviceAddress = 99;
constexpr bool isDeviceAddress(int address) {
    return address >= lowestDeviceAddress && address <= highestDeviceAddress;
}

// The one "+ 12" rule: the settings dialog ticks the box for any value but 0, and the port it
// then opens is the one it showed.
constexpr bool upperComGroup(int portPlus12) { return portPlus12 != 0; }
constexpr int comNumberOf(int port, bool upperGroup) {
    return port + (upperGroup ? comGroupSize : 0);
}

// The link and recording settings, as plain ints: the file may hold any value and loading
// checks nothing.
struct CommSettings {
    int port = 1;
    int portPlus12 = 0;
    int baudRate = 9600;
    int parity = ParityCode::even;
    int stopBits = 1;
    int timeoutMs = 100;
    int deviceAddress = 1;
    int protocol = 1;  // 0 native; the settings dialog stores 0 on OK
    int sampleInterval = 10;
    std::int32_t recordDuration = 600;

    // The COM number 1..24 that `port` and `portPlus12` select, the one a Read opens: a
    // stored `port` above 12 counts as 1, as the settings dialog would show it, "+ 12" still
    // applying.
    int comNumber() const {
        return comNumberOf(port > comGroupSize ? 1 : port, upperComGroup(portPlus12));
    }
    // `port` and `portPlus12` for COMn, n in 1..24.
    void setComNumber(int com) {
        portPlus12 = com > comGroupSize ? 1 : 0;
        port = com - (portPlus12 != 0 ? comGroupSize : 0);
    }

    bool operator==(const CommSettings&) const = default;
};

// Fixed at start; a path is empty when its folder could not be determined.
struct WorkingPaths {
    std::string programFolder;  // with trailing '/'
    std::string sharedFolder;   // without trailing '/'
    std::string manualPath;
    std::string commLogPath;
    std::string settingsPath;
    std::string dataLogPath;
};

}  // namespace kav::model
