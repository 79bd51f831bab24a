#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_options.h"
#include "cli/publish_options.h"

namespace kav::cli {

// What `kavctl monitor` was asked for. Link settings left unset keep KavTool.ini's.
struct MonitorOptions : LineOptions {
    bool json = false;
    std::optional<std::string> recordFile;
    bool bom = false;  // --record's file starts with a UTF-8 byte order mark
    std::optional<std::chrono::seconds> interval;
    std::optional<std::chrono::seconds> duration;
    PublishOptions publish;  // --mqtt and its kin
};

// "90s", "10m", "24h", "2d" or a bare number of seconds; nullopt for anything else, for 0 and
// beyond a year.
std::optional<std::chrono::seconds> parseDuration(std::string_view text);

// The monitor's options from a whole command line, "monitor" among its arguments, read by
// kavctl's one parser; the usage error, empty when they were good.
std::string parseMonitorOptions(const std::vector<std::string>& args, MonitorOptions& options);

}  // namespace kav::cli
