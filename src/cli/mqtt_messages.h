#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/monitor_lines.h"
#include "monitor/line_monitor.h"

namespace kav::cli {

struct MqttMessage {
    std::string topic;
    std::string payload;
    bool retained = false;  // availability and status: a newer one makes an older one moot
};

// kav/<host name>/<line>, the line being COMn or the device's file name ("ttyUSB0"), with
// characters a topic level may not hold replaced by '_'.
std::string defaultTopicPrefix(std::string_view hostName, std::string_view lineName);
// Empty when `prefix` can be published under: not empty, no wildcards (+ #), no empty level,
// not a broker's own ($...).
std::string topicPrefixError(std::string_view prefix);

// What the line's events publish: each completed cycle a state (the --json object with a
// sequence number counted per regulator from 1), and the regulator's availability each time it
// changes (offline when it stops answering or the line is lost).
class MqttMessages {
public:
    explicit MqttMessages(std::string prefix) : prefix_(std::move(prefix)) {}

    std::vector<MqttMessage> identified(const monitor::WatchedRegulator& r);
    std::vector<MqttMessage> cycleCompleted(const monitor::WatchedRegulator& r,
                                            const WallTime& time);
    std::vector<MqttMessage> lineLost(const std::vector<monitor::WatchedRegulator>& regulators);
    // The run is over: every regulator is offline as far as anyone can tell from here.
    std::vector<MqttMessage> ended(const std::vector<monitor::WatchedRegulator>& regulators);

    // kavctl's own status, also its last will when offline.
    MqttMessage status(bool online) const;
    // `lost` states dropped by a full queue since the last such notice, `total` in the run.
    MqttMessage lostNotice(std::size_t lost, std::size_t total, const WallTime& time) const;

private:
    std::vector<MqttMessage> availability(int address, bool online);
    std::string topic(int address, std::string_view leaf) const;

    std::string prefix_;
    std::map<int, std::uint64_t> sequence_;
    std::map<int, bool> online_;  // as last published
};

}  // namespace kav::cli
