#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cli/broker_url.h"
#include "cli/mqtt_publisher.h"

namespace mqtt {
class async_client;
}

namespace kav::cli {

struct BrokerLogin {
    BrokerUrl url;
    std::optional<std::string> caFile;  // mqtts: instead of the system's CA store
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::string clientId;
};

// The broker through Eclipse Paho: a clean session at each connection (the publisher keeps
// what is not yet delivered), no persistence on disk.
class PahoClient final : public MqttClient {
public:
    explicit PahoClient(BrokerLogin login);
    ~PahoClient() override;

    bool connect(const MqttMessage& will, std::string& error) override;
    bool publish(const MqttMessage& message) override;
    bool connected() const override;
    void disconnect() override;

private:
    BrokerLogin login_;
    // What TLS said of the last connection that failed, from the library's thread (so made
    // before the client and gone after it).
    std::mutex tlsMutex_;
    std::string tlsError_;
    std::unique_ptr<mqtt::async_client> client_;
};

}  // namespace kav::cli
