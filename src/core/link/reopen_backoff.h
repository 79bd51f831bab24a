#pragma once

#include <algorithm>
#include <chrono>

namespace kav::link {

// The waits between attempts to open a lost line (or reach a broker) again: half a second,
// doubling up to ten seconds, so a short unplug is bridged at once and a long one costs next
// to nothing.
class ReopenBackoff {
public:
    static constexpr std::chrono::milliseconds first{500};
    static constexpr std::chrono::milliseconds longest{10000};

    // The wait before the next attempt; each call doubles the one after it.
    std::chrono::milliseconds next() {
        const std::chrono::milliseconds wait = wait_;
        wait_ = std::min(wait_ * 2, longest);
        return wait;
    }
    void reset() { wait_ = first; }

private:
    std::chrono::milliseconds wait_ = first;
};

}  // namespace kav::link
