/*
 * Turns the text of a network line into a checked `NetAddress`, and writes such an address back as
 * host and port, as a URL or as the string the gensio library opens. `parseNetAddress` takes the
 * text apart from left to right: scheme, host, then port. It stops at the first fault, which
 * `refused` returns with the offending part and an English sentence. Callers get either an address
 * or a fault, never a half-filled address.
 */
#include "link/net_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace kav::link {

namespace {

constexpr std::string_view schemeEnd = "://";

using F = NetAddressFault;

// kavctl's words for each fault.
std::string englishReason(NetAddressFault fault, const std::string& subject) {
    // Only the faults that quote the text use `subject`; for the others it may be empty.
    switch (fault) {
        case F::none:
            return {};
        case F::notNetAddress:
            return "a network line is written rfc2217://HOST:PORT or tcp://HOST:PORT";
        case F::unknownScheme:
            return "unknown kind of network line \"" + subject + "\": only rfc2217:// and tcp://";
        case F::unclosedBracket:
            return "the IPv6 address has no closing ]";
        case F::notIpv6:
            return "\"" + subject + "\" is not an IPv6 address";
        case F::portMissing:
            return "the port is missing after the host";
        case F::ipv6WithoutBrackets:
            return "an IPv6 address goes in brackets: [ADDRESS]:PORT";
        case F::hostMissing:
            return "the host is missing";
        case F::notIpv4:
            return "\"" + subject + "\" is not an IPv4 address";
        case F::notHostName:
            return "\"" + subject + "\" is not a host name (an IPv6 address goes in brackets)";
        case F::portNotNumber:
            return "the port \"" + subject + "\" is not a number from 1 to 65535";
        case F::portOutOfRange:
            return "the port " + subject + " is not from 1 to 65535";
    }
    return {};
}

NetAddressParse refused(NetAddressFault fault, std::string_view subject = {}) {
    std::string part(subject);
    // Built before `part` is moved into the result, because the sentence quotes it.
    std::string reason = englishReason(fault, part);
    return {std::nullopt, fault, std::move(part), std::move(reason)};
}

// Plain range comparisons do not depend on the locale and are well defined for a negative `char`
// as well.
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
        // The empty test comes first because `front` and `back` need a character. It also refuses
        // a leading, doubled or trailing dot: "a..b" has an empty label in the middle, "host." one
        // at the end.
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
    // 16 bytes hold the larger of the two results, an IPv6 address. The copy gives `inet_pton` the
    // terminated string it needs.
    unsigned char buffer[16];
    return inet_pton(family, std::string(text).c_str(), buffer) == 1;
}

// An all-numeric dotted host is meant as an IPv4 address, never as a name.
bool looksNumeric(std::string_view host) {
    // True for an empty host too, so the caller tests for that first. "192.168.1" counts as
    // numeric and is then refused as an IPv4 address instead of passing as a name.
    return std::all_of(host.begin(), host.end(), [](char c) { return isDigit(c) || c == '.'; });
}

}  // namespace

std::string NetAddress::hostPort() const {
    // The brackets keep the colons of an IPv6 address apart from the one before the port: "::1"
    // and 4001 give "[::1]:4001".
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string NetAddress::url() const {
    return std::string(protocol == NetProtocol::rfc2217 ? "rfc2217" : "tcp") + "://" + hostPort();
}

std::string NetAddress::gensioString() const {
    // Commas separate the parts here, so an IPv6 address goes without brackets. "::1" and 4001
    // over RFC 2217 give "telnet(rfc2217),tcp,ipv6,::1,4001"; a raw line is the same without the
    // telnet layer.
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
        return refused(F::notNetAddress);
    }
    NetAddress address;
    const std::string_view scheme = text.substr(0, schemeAt);
    // The comparison is exact: "TCP" is an unknown scheme.
    if (scheme == "rfc2217") {
        address.protocol = NetProtocol::rfc2217;
    } else if (scheme == "tcp") {
        address.protocol = NetProtocol::rawTcp;
    } else {
        return refused(F::unknownScheme, scheme);
    }

    std::string_view rest = text.substr(schemeAt + schemeEnd.size());
    std::string_view host;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return refused(F::unclosedBracket);
        // For "[::1]" `close` is 4, which leaves the three characters between the brackets.
        host = rest.substr(1, close - 1);
        if (!isAddress(AF_INET6, host)) {
            return refused(F::notIpv6, host);
        }
        address.ipv6 = true;
        rest = rest.substr(close + 1);
        if (rest.empty() || rest.front() != ':') return refused(F::portMissing);
        rest = rest.substr(1);
    } else {
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return refused(F::portMissing);
        // Tested before the empty host: "::1:4001" starts with a colon and would otherwise be
        // reported as having no host.
        if (rest.find(':', colon + 1) != std::string_view::npos) {
            return refused(F::ipv6WithoutBrackets);
        }
        host = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
        if (host.empty()) return refused(F::hostMissing);
        if (looksNumeric(host)) {
            if (!isAddress(AF_INET, host)) {
                return refused(F::notIpv4, host);
            }
        } else if (!isHostName(host)) {
            return refused(F::notHostName, host);
        }
    }
    if (host.empty()) return refused(F::hostMissing);

    if (rest.empty()) return refused(F::portMissing);
    // At most five digits, so `stoi` cannot overflow, and no sign or space gets through. "65536"
    // passes on to the range check, while "123456" is refused here.
    if (rest.size() > 5 || !std::all_of(rest.begin(), rest.end(), isDigit)) {
        return refused(F::portNotNumber, rest);
    }
    const int port = std::stoi(std::string(rest));
    if (port < 1 || port > 65535) {
        return refused(F::portOutOfRange, rest);
    }
    // `host` is a view into the caller's text, so the address takes a copy of its own.
    address.host = std::string(host);
    address.port = port;
    return {address, F::none, {}, {}};
}

}  // namespace kav::link
