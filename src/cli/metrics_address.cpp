/*
 * Splits a listen address into host and port and accepts it only when both parts pass their check.
 * A leading bracket selects the IPv6 form, else the last colon divides the text, and without a
 * colon the whole text is the port.
 */
#include "cli/metrics_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kav::cli {

namespace {

bool addressChar(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == ':';
}

}  // namespace

std::optional<MetricsAddress> parseMetricsAddress(const std::string& text, std::string& error) {
    MetricsAddress address;
    std::string port = text;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find("]:");
        if (close == std::string::npos) {
            error = "has an IPv6 address without ]:PORT";
            return std::nullopt;
        }
        // In [::1]:9464 the bracket closes at index 4, so the host is the 3 characters from index
        // 1 and the port starts at index 6.
        address.host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        address.host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (address.host.find(':') != std::string::npos) {
            error = "needs an IPv6 address in brackets: [ADDR]:PORT";
            return std::nullopt;
        }
    }
    if (address.host.empty() ||
        !std::all_of(address.host.begin(), address.host.end(), addressChar)) {
        error = "must be PORT or ADDR:PORT with a numeric address";
        return std::nullopt;
    }
    int n = 0;
    const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
    // from_chars stops at the first non-digit, so 80x yields 80 and is refused only because ptr
    // falls short of the end.
    if (port.empty() || ec != std::errc() || ptr != port.data() + port.size() || n < 1 ||
        n > 65535) {
        error = "has a port that is not 1..65535";
        return std::nullopt;
    }
    address.port = n;
    return address;
}

}  // namespace kav::cli
