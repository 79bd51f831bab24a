#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kav::cli {

// Where --mqtt leads: mqtt://HOST[:PORT] (plain, 1883) or mqtts://HOST[:PORT] (TLS, 8883).
struct BrokerUrl {
    bool tls = false;
    std::string host;  // a name, an IPv4 address or an IPv6 one without its brackets
    int port = 0;

    // The address as the client library takes it: tcp://HOST:PORT or ssl://HOST:PORT.
    std::string clientUri() const;
};

// Nothing but the scheme, the host and the port is taken: no user, path, query or blanks, so
// what the broker sees is what the option says. `error` says what is wrong.
std::optional<BrokerUrl> parseBrokerUrl(std::string_view text, std::string& error);

}  // namespace kav::cli
