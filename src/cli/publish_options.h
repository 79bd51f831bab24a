#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "cli/broker_url.h"
#include "cli/metrics_address.h"

namespace kav::cli {

// Where kavctl monitor sends its live values besides stdout: an MQTT broker, a metrics page.
struct PublishOptions {
    std::optional<BrokerUrl> broker;
    std::optional<std::string> caFile;  // mqtts: this CA instead of the system's store
    std::optional<std::string> user;
    std::optional<std::string> passwordFile;  // readable by its owner only
    std::optional<std::string> topicPrefix;
    std::optional<std::size_t> queueLength;  // states kept while the broker is away
    std::optional<MetricsAddress> metrics;    // --metrics: serve GET /metrics there
};

// The environment variable a password may come in instead of a file.
inline constexpr const char* passwordVariable = "KAVCTL_MQTT_PASSWORD";

// What the options say together; empty when they agree.
std::string checkPublishOptions(const PublishOptions& o);

}  // namespace kav::cli
