#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/publish_options.h"

namespace kav::cli {

// What `kavctl monitor` was asked for. Link settings left unset keep KavTool.ini's.
struct MonitorOptions {
    std::string sharedFolder;  // empty: the default shared folder
    std::optional<int> comNumber;
    std::optional<std::string> devicePath;
    std::optional<int> baudRate;
    std::optional<int> parity;
    std::optional<int> stopBits;
    std::optional<int> timeoutMs;
    std::optional<std::vector<int>> addresses;
    bool json = false;
    std::optional<std::string> recordFile;
    std::optional<std::chrono::seconds> interval;
    std::optional<std::chrono::seconds> duration;
    PublishOptions publish;  // --mqtt and its kin
    bool help = false;
};

// "90s", "10m", "24h", "2d" or a bare number of seconds; nullopt for anything else, for 0 and
// beyond a year.
std::optional<std::chrono::seconds> parseDuration(std::string_view text);

// All arguments, "monitor" among them; the error is one line, empty when they were good.
std::string parseMonitorOptions(const std::vector<std::string>& args, MonitorOptions& options);

extern const char* const monitorUsage;

}  // namespace kav::cli
