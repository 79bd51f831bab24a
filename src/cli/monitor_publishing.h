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
class MetricsServer;

// Where kavctl monitor's events go besides stdout and --record: the MQTT broker and the
// metrics page. Called on the monitor's thread; nothing here waits on the network.
class MonitorPublishing {
public:
    using Log = std::function<void(const std::string&)>;

    // Nothing is published unless the options name a broker or a metrics port. `error` is set
    // when the password cannot be had or the port cannot be listened on.
    static std::unique_ptr<MonitorPublishing> start(const PublishOptions& options,
                                                    const std::string& lineName, Log log,
                                                    std::string& error);
    ~MonitorPublishing();

    // `regulators`: the whole line as it is now, for the metrics.
    void identified(const monitor::WatchedRegulator& r,
                    const std::vector<monitor::WatchedRegulator>& regulators);
    void cycleCompleted(const monitor::WatchedRegulator& r, const WallTime& time,
                        const std::vector<monitor::WatchedRegulator>& regulators);
    void lineLost(const std::vector<monitor::WatchedRegulator>& regulators);
    // The run is over: the regulators and kavctl go offline, after what waits is delivered
    // (for a while, if the broker is away).
    void ended(const std::vector<monitor::WatchedRegulator>& regulators);

private:
    MonitorPublishing() = default;
    void showMetrics(const std::vector<monitor::WatchedRegulator>& regulators);

    std::string lineName_;
    std::unique_ptr<MetricsServer> metrics_;
    std::unique_ptr<MqttMessages> messages_;
    std::unique_ptr<MqttClient> client_;
    std::unique_ptr<MqttPublisher> publisher_;
};

}  // namespace kav::cli
