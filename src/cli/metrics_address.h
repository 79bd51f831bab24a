#pragma once

#include <optional>
#include <string>

namespace kav::cli {

// Where --metrics listens: 127.0.0.1 unless an address is given.
struct MetricsAddress {
    std::string host = "127.0.0.1";  // an IPv4 or IPv6 address (without brackets)
    int port = 0;
};

// "9464", "0.0.0.0:9464", "[::1]:9464"; `error` says what is wrong.
std::optional<MetricsAddress> parseMetricsAddress(const std::string& text, std::string& error);

}  // namespace kav::cli
