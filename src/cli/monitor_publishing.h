#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/monitor_lines.h"
#include "cli/publish_options.h"
#include "monitor/line_monitor.h"

namespace kav::cli {

class MqttMessages;
class MqttPublisher;
class MqttClient;

// Where kavctl monitor's events go besides stdout and --record: the MQTT broker. Called on the
// monitor's thread; nothing here waits on the network.
class MonitorPublishing {
public:
    using Log = std::function<void(const std::string&)>;

    // Nothing is published unless the options name a broker. `error` (a usage error) is set
    // when the password cannot be had.
    static std::unique_ptr<MonitorPublishing> start(const PublishOptions& options,
                                                    const std::string& lineName, Log log,
                                                    std::string& error);
    ~MonitorPublishing();

    void identified(const monitor::WatchedRegulator& r);
    void cycleCompleted(const monitor::WatchedRegulator& r, const WallTime& time);
    void lineLost(const std::vector<monitor::WatchedRegulator>& regulators);
    // The run is over: the regulators and kavctl go offline, after what waits is delivered
    // (for a while, if the broker is away).
    void ended(const std::vector<monitor::WatchedRegulator>& regulators);

private:
    MonitorPublishing() = default;

    std::unique_ptr<MqttMessages> messages_;
    std::unique_ptr<MqttClient> client_;
    std::unique_ptr<MqttPublisher> publisher_;
};

}  // namespace kav::cli
