#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kav::link {

// A line reached through a serial device server: `rfc2217://HOST:PORT` (Telnet with the COM
// port control option, the tool sets the server's line) or `tcp://HOST:PORT` (raw, the
// server's line settings are fixed on the server).
enum class NetProtocol { rfc2217, rawTcp };

struct NetAddress {
    NetProtocol protocol = NetProtocol::rawTcp;
    std::string host;  // a name, an IPv4 address, or an IPv6 address without its brackets
    bool ipv6 = false;
    int port = 0;

    // "HOST:PORT" as the user wrote it (brackets around an IPv6 address).
    std::string hostPort() const;
    // The URL again, in its one written form.
    std::string url() const;
    // What the gensio library opens: "telnet(rfc2217),tcp,HOST,PORT" or "tcp,HOST,PORT".
    std::string gensioString() const;
};

// Why a text was refused, one kind per reason, so that each program words it its own way.
enum class NetAddressFault {
    none,
    notNetAddress,      // no "://"
    unknownScheme,      // subject: the scheme
    unclosedBracket,
    notIpv6,            // subject: the text in brackets
    portMissing,
    ipv6WithoutBrackets,
    hostMissing,
    notIpv4,            // subject: the host
    notHostName,        // subject: the host
    portNotNumber,      // subject: the port as written
    portOutOfRange,     // subject: the port as written
};

struct NetAddressParse {
    std::optional<NetAddress> address;
    NetAddressFault fault = NetAddressFault::none;
    std::string subject;  // the part at fault as written, for the kinds that name one
    std::string reason;   // why it was refused in kavctl's words; empty when it parsed
};

// A text that names a network line rather than a device path: it has a scheme ("x://").
bool looksLikeNetAddress(std::string_view text);

// Only the two forms above, with nothing before or after: a host and a port from 1 to 65535.
NetAddressParse parseNetAddress(std::string_view text);

}  // namespace kav::link
