/*
 * Splits the system time into local hour, minute and second; localtime_r fills the caller's own
 * buffer, not a shared static one.
 */
#include "monitor/local_clock.h"

#include <ctime>

namespace kav::monitor {

std::optional<LocalTime> systemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
        return std::nullopt;
    }
    return LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace kav::monitor
