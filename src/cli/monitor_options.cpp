/*
 * Turns a count with an optional unit letter into seconds, refusing what is malformed, not
 * positive or longer than 366 days.
 */
#include "cli/monitor_options.h"

#include <charconv>

namespace kav::cli {

std::optional<std::chrono::seconds> parseDuration(std::string_view text) {
    long long count = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, count);
    if (ptr == text.data() || ec != std::errc() || count <= 0) return std::nullopt;
    const std::string_view unit(ptr, static_cast<std::size_t>(end - ptr));
    long long factor = 0;
    if (unit.empty() || unit == "s") factor = 1;
    if (unit == "m") factor = 60;
    if (unit == "h") factor = 3600;
    if (unit == "d") factor = 86400;
    constexpr long long year = 366LL * 86400;
    // Dividing the limit rather than multiplying the count keeps count * factor from overflowing:
    // 366d passes, as 31622400 / 86400 is 366, and 367d is refused.
    if (factor == 0 || count > year / factor) return std::nullopt;
    return std::chrono::seconds(count * factor);
}

}  // namespace kav::cli
