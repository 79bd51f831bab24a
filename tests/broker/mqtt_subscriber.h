#pragma once

#include <mqtt/async_client.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kav::testing {

struct Received {
    std::string topic;
    std::string payload;
    bool retained;
};

// A subscriber to `filter` at QoS 1 whose session the broker keeps while it is away (it
// reconnects by itself), so nothing published meanwhile is missed; it collects what arrives.
class MqttSubscriber {
public:
    MqttSubscriber(int port, const std::string& filter, const std::string& id = "test-subscriber",
                   bool keepSession = true)
        : client_("tcp://127.0.0.1:" + std::to_string(port), id) {
        client_.set_message_callback([this](mqtt::const_message_ptr m) {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back({m->get_topic(), m->to_string(), m->is_retained()});
            arrived_.notify_all();
        });
        client_.set_connected_handler([this, filter](const std::string&) {
            client_.subscribe(filter, 1);
        });
        auto options = mqtt::connect_options_builder()
                           .clean_session(!keepSession)
                           .automatic_reconnect(std::chrono::milliseconds(100),
                                                std::chrono::milliseconds(500))
                           .finalize();
        connected_ = client_.connect(options)->wait_for(std::chrono::seconds(10));
        // The subscription is made from the connected handler; give its acknowledgement time.
        if (connected_) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~MqttSubscriber() {
        try {
            if (client_.is_connected()) client_.disconnect()->wait_for(std::chrono::seconds(2));
        } catch (const mqtt::exception&) {
        }
    }

    bool connected() const { return connected_; }
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // Waits (bounded, against a hang) until `done` holds for what was received.
    bool waitFor(const std::function<bool(const std::vector<Received>&)>& done,
                 std::chrono::seconds limit = std::chrono::seconds(30)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, limit, [&] { return done(received_); });
    }

private:
    mqtt::async_client client_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Received> received_;
    bool connected_ = false;
};

}  // namespace kav::testing
