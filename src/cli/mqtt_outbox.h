#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "cli/mqtt_messages.h"

namespace kav::cli {

// The messages waiting for the broker, oldest first. It holds at most `capacity` states; a
// state beyond that drops the oldest one, and the drops are counted. A retained message
// replaces a waiting one of its topic (the broker would keep only the newer), so those stay
// as few as the topics.
class MqttOutbox {
public:
    struct Entry {
        std::uint64_t id;
        MqttMessage message;
    };

    explicit MqttOutbox(std::size_t capacity) : capacity_(capacity) {}

    void push(MqttMessage message);
    // A copy of the oldest, to be sent while more are pushed; delivered(id) then removes it
    // unless it was dropped meanwhile.
    std::optional<Entry> front() const;
    void delivered(std::uint64_t id);

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    // States dropped since the last call, and in all.
    std::size_t takeDropped();
    std::size_t droppedTotal() const { return droppedTotal_; }

private:
    std::size_t capacity_;
    std::deque<Entry> entries_;
    std::size_t states_ = 0;
    std::uint64_t nextId_ = 1;
    std::size_t dropped_ = 0;
    std::size_t droppedTotal_ = 0;
};

}  // namespace kav::cli
