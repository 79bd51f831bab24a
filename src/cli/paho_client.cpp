/*
 * Wraps Paho's asynchronous client in blocking calls: connect, publish and disconnect each start
 * an operation and wait a limited time for it to complete. Failed connects and publishes come back
 * as false, Paho's exceptions included, and connect also fills in `error`. While TLS is set up a
 * handler stores the library's message in `tlsError_` under `tlsMutex_`; connect reads it back
 * once the attempt has thrown, to say more than Paho's own message does.
 */
#include "cli/paho_client.h"

#include <mqtt/async_client.h>

#include <chrono>

namespace kav::cli {

namespace {

constexpr int qos = 1;
constexpr auto connectLimit = std::chrono::seconds(10);
constexpr auto ackLimit = std::chrono::seconds(10);

// OpenSSL's line is THREAD:error:CODE:LIBRARY:FUNCTION:REASON:FILE:LINE: its reason alone.
std::string tlsReason(const std::string& line) {
    std::size_t from = 0;
    // Five colons are skipped, which leaves `from` at the start of REASON; a line with fewer is
    // kept whole.
    for (int field = 0; field < 5 && from != std::string::npos; ++field) {
        from = line.find(':', from);
        if (from != std::string::npos) ++from;
    }
    const std::string reason =
        from == std::string::npos ? line : line.substr(from, line.find(':', from) - from);
    // For a reason of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0: the
    // result is empty.
    return reason.substr(0, reason.find_last_not_of(" \r\n") + 1);
}

}  // namespace

PahoClient::PahoClient(BrokerLogin login)
    : login_(std::move(login)),
      client_(std::make_unique<mqtt::async_client>(login_.url.clientUri(), login_.clientId)) {}

PahoClient::~PahoClient() = default;

bool PahoClient::connect(const MqttMessage& will, std::string& error) {
    mqtt::connect_options_builder options;
    options.clean_session(true)
        .keep_alive_interval(std::chrono::seconds(20))
        .connect_timeout(connectLimit)
        .will(mqtt::message(will.topic, will.payload, qos, will.retained));
    if (login_.user) options.user_name(*login_.user);
    if (login_.password) options.password(*login_.password);
    if (login_.url.tls) {
        mqtt::ssl_options_builder ssl;
        ssl.enable_server_cert_auth(true).verify(true).error_handler([this](const std::string& m) {
            const std::lock_guard lock(tlsMutex_);
            tlsError_ = m;
        });
        if (login_.caFile) {
            ssl.trust_store(*login_.caFile);
        } else {
            ssl.ca_path("/etc/ssl/certs");
        }
        options.ssl(ssl.finalize());
    }
    {
        // Without this a TLS message from an earlier attempt would be added to the error of this
        // one.
        const std::lock_guard lock(tlsMutex_);
        tlsError_.clear();
    }
    try {
        // A false wait is a timeout; a refused or failed connection throws instead and is worded
        // below.
        if (client_->connect(options.finalize())->wait_for(connectLimit)) return true;
        error = "no answer from " + login_.url.clientUri();
    } catch (const mqtt::exception& e) {
        error = login_.url.clientUri() + ": " + e.get_message();
        // An empty message would leave the error ending in ": ", so the text of the reason code
        // completes it.
        if (error.back() == ' ' || e.get_message().empty()) error += e.get_reason_code_str();
        const std::lock_guard lock(tlsMutex_);
        if (!tlsError_.empty()) {
            const std::string reason = tlsReason(tlsError_);
            error += ": " + reason;
            // Only a certificate problem makes it useful to know which CAs were used.
            if (reason.find("certificate") != std::string::npos) {
                error += " (checked against " +
                         (login_.caFile ? *login_.caFile : std::string("the system's CA store")) +
                         ")";
            }
        }
    }
    return false;
}

bool PahoClient::publish(const MqttMessage& message) {
    try {
        // False after the time limit means no acknowledgement was seen, not that the broker never
        // got the message.
        return client_->publish(message.topic, message.payload.data(), message.payload.size(),
                                qos, message.retained)
            ->wait_for(ackLimit);
    } catch (const mqtt::exception&) {
        return false;
    }
}

bool PahoClient::connected() const { return client_->is_connected(); }

// Waits two seconds at most and swallows Paho's exceptions, so a broken connection cannot hold up
// or abort the shutdown.
void PahoClient::disconnect() {
    try {
        if (client_->is_connected()) client_->disconnect()->wait_for(std::chrono::seconds(2));
    } catch (const mqtt::exception&) {
    }
}

}  // namespace kav::cli
