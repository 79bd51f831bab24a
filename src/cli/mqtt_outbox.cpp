/*
 * Keeps the queue's order, its limit on states and its drop counts, with ids that tell whether a
 * message being sent is still the one at the front.
 */
#include "cli/mqtt_outbox.h"

#include <algorithm>

namespace kav::cli {

void MqttOutbox::push(MqttMessage message) {
    if (message.retained) {
        const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return e.message.retained && e.message.topic == message.topic;
        });
        // The newer message goes to the back instead of taking the old one's place, so it stays
        // behind the states queued before it.
        if (same != entries_.end()) entries_.erase(same);
    } else if (states_ == capacity_) {
        const auto oldest = std::find_if(entries_.begin(), entries_.end(),
                                         [](const Entry& e) { return !e.message.retained; });
        entries_.erase(oldest);
        --states_;
        ++dropped_;
        ++droppedTotal_;
    }
    if (!message.retained) ++states_;
    entries_.push_back({nextId_++, std::move(message)});
}

std::optional<MqttOutbox::Entry> MqttOutbox::front() const {
    if (entries_.empty()) return std::nullopt;
    return entries_.front();
}

void MqttOutbox::delivered(std::uint64_t id) {
    // If the entry was dropped or replaced while being sent, the front has another id and must
    // stay. Ids are not reused, so an old one cannot match a later entry.
    if (entries_.empty() || entries_.front().id != id) return;
    if (!entries_.front().message.retained) --states_;
    entries_.pop_front();
}

std::size_t MqttOutbox::takeDropped() {
    const std::size_t n = dropped_;
    dropped_ = 0;
    return n;
}

}  // namespace kav::cli
