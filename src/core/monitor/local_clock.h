#pragma once

#include <functional>
#include <optional>

namespace kav::monitor {

struct LocalTime {
    int hour;
    int minute;
    int second;
};

// The local time of day; nullopt when it cannot be formed. Injected so that tests script it.
using LocalClock = std::function<std::optional<LocalTime>()>;

std::optional<LocalTime> systemLocalTime();

}  // namespace kav::monitor
