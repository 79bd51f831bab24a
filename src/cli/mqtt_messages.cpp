/*
 * Turns the line's events into MQTT messages with their topics, payloads and retained flags, and
 * checks or makes the prefix that the topics share. The events go through availability(), which
 * remembers what was last announced for each address and yields a message only on a change. A
 * completed cycle adds a numbered state to that. Because of this memory, the calls have to be made
 * in the order of the events, and their results be published in that order.
 */
#include "cli/mqtt_messages.h"

#include "cli/json_output.h"

namespace kav::cli {

namespace {

constexpr std::string_view onlineText = "online";
constexpr std::string_view offlineText = "offline";

}  // namespace

// For the host "lab+1" and the line "/dev/ttyUSB0" this gives "kav/lab_1/ttyUSB0". An empty name
// becomes "_", so no level is empty and front() has a character to look at.
std::string defaultTopicPrefix(std::string_view hostName, std::string_view lineName) {
    const std::size_t slash = lineName.rfind('/');
    if (slash != std::string_view::npos) lineName.remove_prefix(slash + 1);
    auto level = [](std::string_view text) {
        std::string out(text.empty() ? std::string_view("_") : text);
        for (char& c : out) {
            if (c == '+' || c == '#' || c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
        }
        if (out.front() == '$') out.front() = '_';
        return out;
    };
    return "kav/" + level(hostName) + "/" + level(lineName);
}

// The texts are worded to follow the name of what was checked. The test for empty comes first
// because front() and back() need a character.
std::string topicPrefixError(std::string_view prefix) {
    if (prefix.empty()) return "is empty";
    if (prefix.find_first_of("+#") != std::string_view::npos)
        return "may not hold the wildcards + and #";
    if (prefix.front() == '$') return "may not start with $, which the broker keeps for itself";
    if (prefix.front() == '/' || prefix.back() == '/' ||
        prefix.find("//") != std::string_view::npos) {
        return "may not have an empty level (a leading, trailing or double /)";
    }
    for (char c : prefix) {
        if (static_cast<unsigned char>(c) < 0x20) return "may not hold control characters";
    }
    return {};
}

std::string MqttMessages::topic(int address, std::string_view leaf) const {
    return prefix_ + "/" + std::to_string(address) + "/" + std::string(leaf);
}

std::vector<MqttMessage> MqttMessages::availability(int address, bool online) {
    const auto known = online_.find(address);
    // An address not seen before counts as a change, so its first availability is published
    // whether it is online or offline.
    if (known != online_.end() && known->second == online) return {};
    online_[address] = online;
    return {{topic(address, "availability"), std::string(online ? onlineText : offlineText),
             true}};
}

std::vector<MqttMessage> MqttMessages::identified(const monitor::WatchedRegulator& r) {
    return availability(r.address, r.answering());
}

std::vector<MqttMessage> MqttMessages::cycleCompleted(const monitor::WatchedRegulator& r,
                                                      const WallTime& time) {
    // Availability goes ahead of the state, so a regulator that returns is announced online before
    // its values arrive.
    std::vector<MqttMessage> messages = availability(r.address, r.answering());
    Json state = monitorJson(r, time);
    // The map starts a new address at 0, so its first state is 1. The number rises even if the
    // state is later dropped from the queue, which shows subscribers a gap.
    state["sequence"] = ++sequence_[r.address];
    messages.push_back({topic(r.address, "state"), jsonText(state), false});
    return messages;
}

std::vector<MqttMessage> MqttMessages::lineLost(
    const std::vector<monitor::WatchedRegulator>& regulators) {
    std::vector<MqttMessage> messages;
    for (const monitor::WatchedRegulator& r : regulators) {
        // This also records each regulator as offline, so the next event that finds it answering
        // publishes online again, and a second call in a row yields nothing.
        for (MqttMessage& m : availability(r.address, false)) messages.push_back(std::move(m));
    }
    return messages;
}

std::vector<MqttMessage> MqttMessages::ended(
    const std::vector<monitor::WatchedRegulator>& regulators) {
    return lineLost(regulators);
}

MqttMessage MqttMessages::status(bool online) const {
    return {prefix_ + "/status", std::string(online ? onlineText : offlineText), true};
}

MqttMessage MqttMessages::lostNotice(std::size_t lost, std::size_t total,
                                     const WallTime& time) const {
    const Json notice = {{"time", isoText(time)}, {"lost", lost}, {"lost_total", total}};
    return {prefix_ + "/lost", jsonText(notice), false};
}

}  // namespace kav::cli
