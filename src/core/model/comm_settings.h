#pragma once

#include <cstdint>
#include <string>

namespace kav::model {

// The codes `parity` holds; any other code is taken as odd.
struct ParityCode {
    static constexpr int even = 1;
    static constexpr int none = 2;
    static constexpr int odd = 3;
};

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

    // COM number 1..24 that `port` and `portPlus12` select.
    int comNumber() const { return port + (portPlus12 == 1 ? 12 : 0); }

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
