#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/mqtt_messages.h"
#include "cli/mqtt_outbox.h"

namespace kav::cli {

// A connection to the broker as the publisher uses it; the real one is PahoClient.
class MqttClient {
public:
    virtual ~MqttClient() = default;
    // Connects with `will` as the last will; false with `error` set when it did not.
    virtual bool connect(const MqttMessage& will, std::string& error) = 0;
    // Publishes at QoS 1 and waits for the broker's acknowledgement; false when it did not come.
    virtual bool publish(const MqttMessage& message) = 0;
    virtual bool connected() const = 0;
    virtual void disconnect() = 0;
};

// Delivers the monitor's messages on a thread of its own, so the polling never waits on the
// network: post() only puts them into the outbox. Connects (again) with a backoff, says
// "online" on status at each connection, sends the outbox oldest first, each once the one
// before it was acknowledged, and before the first state after a gap the count the full
// outbox dropped. Lines for the log go to `log`, from the publisher's thread.
class MqttPublisher {
public:
    using Log = std::function<void(const std::string&)>;
    using Clock = std::function<WallTime()>;

    MqttPublisher(MqttClient& client, MqttMessage onlineStatus, MqttMessage offlineStatus,
                  std::size_t capacity, Log log, Clock clock, std::string prefix);
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;
    ~MqttPublisher();

    void post(std::vector<MqttMessage> messages);
    // Posts the last messages, waits up to `drainLimit` for the outbox to be delivered, says
    // "offline" on status and disconnects. Returns the number of messages left undelivered.
    std::size_t finish(std::vector<MqttMessage> last, std::chrono::milliseconds drainLimit);

private:
    void loop();
    bool connectOnce();
    bool sendLostNotice(std::unique_lock<std::mutex>& lock);

    MqttClient& client_;
    MqttMessage online_;
    MqttMessage offline_;
    Log log_;
    Clock clock_;
    MqttMessages notices_;

    std::mutex mutex_;
    std::condition_variable changed_;
    MqttOutbox outbox_;
    std::size_t pendingLost_ = 0;  // dropped and not yet published
    bool dropsLogged_ = false;     // the log has the start of the current drops
    bool finishing_ = false;
    bool stop_ = false;
    // The publisher's thread's alone:
    bool wasConnected_ = false;
    bool toldAway_ = false;  // the log has that the broker cannot be reached
    std::thread thread_;
};

}  // namespace kav::cli
