#include "link/net_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace kav::link {

namespace {

constexpr std::string_view schemeEnd = "://";

NetAddressParse refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A host name of letters, digits and hyphens in dot-separated labels of at most 63 characters
// that neither start nor end with a hyphen. Nothing else reaches the library's address string,
// whose commas and parentheses would otherwise carry options.
bool isHostName(std::string_view name) {
    if (name.empty() || name.size() > 253) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = name.find('.', start);
        const std::string_view label =
            name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            return false;
        }
        if (!std::all_of(label.begin(), label.end(), [](char c) { return isLetterOrDigit(c) || c == '-'; })) {
            return false;
        }
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool isAddress(int family, std::string_view text) {
    unsigned char buffer[16];
    return inet_pton(family, std::string(text).c_str(), buffer) == 1;
}

// An all-numeric dotted host is meant as an IPv4 address, never as a name.
bool looksNumeric(std::string_view host) {
    return std::all_of(host.begin(), host.end(), [](char c) { return isDigit(c) || c == '.'; });
}

}  // namespace

std::string NetAddress::hostPort() const {
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string NetAddress::url() const {
    return std::string(protocol == NetProtocol::rfc2217 ? "rfc2217" : "tcp") + "://" + hostPort();
}

std::string NetAddress::gensioString() const {
    const std::string tcp =
        std::string("tcp,") + (ipv6 ? "ipv6," : "") + host + "," + std::to_string(port);
    return protocol == NetProtocol::rfc2217 ? "telnet(rfc2217)," + tcp : tcp;
}

bool looksLikeNetAddress(std::string_view text) {
    return text.find(schemeEnd) != std::string_view::npos;
}

NetAddressParse parseNetAddress(std::string_view text) {
    const std::size_t schemeAt = text.find(schemeEnd);
    if (schemeAt == std::string_view::npos) {
        return refused("a network line is written rfc2217://HOST:PORT or tcp://HOST:PORT");
    }
    NetAddress address;
    const std::string_view scheme = text.substr(0, schemeAt);
    if (scheme == "rfc2217") {
        address.protocol = NetProtocol::rfc2217;
    } else if (scheme == "tcp") {
        address.protocol = NetProtocol::rawTcp;
    } else {
        return refused("unknown kind of network line \"" + std::string(scheme) +
                       "\": only rfc2217:// and tcp://");
    }

    std::string_view rest = text.substr(schemeAt + schemeEnd.size());
    std::string_view host;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return refused("the IPv6 address has no closing ]");
        host = rest.substr(1, close - 1);
        if (!isAddress(AF_INET6, host)) {
            return refused("\"" + std::string(host) + "\" is not an IPv6 address");
        }
        address.ipv6 = true;
        rest = rest.substr(close + 1);
        if (rest.empty() || rest.front() != ':') return refused("the port is missing after the host");
        rest = rest.substr(1);
    } else {
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return refused("the port is missing after the host");
        if (rest.find(':', colon + 1) != std::string_view::npos) {
            return refused("an IPv6 address goes in brackets: [ADDRESS]:PORT");
        }
        host = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
        if (host.empty()) return refused("the host is missing");
        if (looksNumeric(host)) {
            if (!isAddress(AF_INET, host)) {
                return refused("\"" + std::string(host) + "\" is not an IPv4 address");
            }
        } else if (!isHostName(host)) {
            return refused("\"" + std::string(host) +
                           "\" is not a host name (an IPv6 address goes in brackets)");
        }
    }
    if (host.empty()) return refused("the host is missing");

    if (rest.empty()) return refused("the port is missing after the host");
    if (rest.size() > 5 || !std::all_of(rest.begin(), rest.end(), isDigit)) {
        return refused("the port \"" + std::string(rest) + "\" is not a number from 1 to 65535");
    }
    const int port = std::stoi(std::string(rest));
    if (port < 1 || port > 65535) {
        return refused("the port " + std::string(rest) + " is not from 1 to 65535");
    }
    address.host = std::string(host);
    address.port = port;
    return {address, {}};
}

}  // namespace kav::link
