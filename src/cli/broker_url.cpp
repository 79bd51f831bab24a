/*
 * Parses a broker's address by hand and builds from it the address the client library takes.
 * Parsing goes from left to right: the scheme sets TLS and the default port, the host is cut off
 * and checked character by character, and a port given in the text replaces the default. The first
 * step that fails writes `error` and returns nullopt; on success `error` is left as it was.
 */
#include "cli/broker_url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kav::cli {

namespace {

bool hostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
}

bool ipv6Char(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
}

}  // namespace

std::string BrokerUrl::clientUri() const {
    const bool ipv6 = host.find(':') != std::string::npos;
    return std::string(tls ? "ssl://" : "tcp://") + (ipv6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}

std::optional<BrokerUrl> parseBrokerUrl(std::string_view text, std::string& error) {
    BrokerUrl url;
    std::string_view rest;
    if (text.rfind("mqtt://", 0) == 0) {
        rest = text.substr(7);
        url.port = 1883;
    } else if (text.rfind("mqtts://", 0) == 0) {
        rest = text.substr(8);
        url.tls = true;
        url.port = 8883;
    } else {
        error = "must start with mqtt:// or mqtts://";
        return std::nullopt;
    }
    // Checked before the host is cut off, so user@host gets this message and not the one about a
    // bad host.
    if (rest.find_first_of("@/?#") != std::string_view::npos) {
        error = "may hold only a host and a port (no user, path or query)";
        return std::nullopt;
    }
    std::string_view host;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            error = "has an IPv6 address without its closing ]";
            return std::nullopt;
        }
        host = rest.substr(1, close - 1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), ipv6Char)) {
            error = "has no valid IPv6 address between [ and ]";
            return std::nullopt;
        }
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            error = "may hold only a port after the host";
            return std::nullopt;
        }
        port = rest.empty() ? rest : rest.substr(1);
        if (rest == ":") port = ":";  // a colon without digits
    } else {
        const std::size_t colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string_view::npos) port = rest.substr(colon + 1);
        // An empty port means that none was given and keeps the scheme's default. The lone colon
        // makes "host:" fail the number check below.
        if (colon != std::string_view::npos && port.empty()) port = ":";
        if (host.empty()) {
            error = "names no host";
            return std::nullopt;
        }
        if (!std::all_of(host.begin(), host.end(), hostNameChar)) {
            error = "has a host that is not a name or an address";
            return std::nullopt;
        }
    }
    if (!port.empty()) {
        int n = 0;
        const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
        // The number must use up the whole text: "18x3" stops at the x and is refused, as are 0
        // and 65536.
        if (ec != std::errc() || ptr != port.data() + port.size() || n < 1 || n > 65535 ||
            port.front() == '+') {
            error = "has a port that is not 1..65535";
            return std::nullopt;
        }
        url.port = n;
    }
    url.host = std::string(host);
    return url;
}

}  // namespace kav::cli
