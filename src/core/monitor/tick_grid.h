#pragma once

#include <chrono>

#include "monitor/session_time.h"

namespace kav::monitor {

inline constexpr std::chrono::milliseconds tickPeriod{200};

// The monitor timer's grid: a tick every period; a tick that ends after the next was due is
// followed at once, never by two.
class TickGrid {
public:
    explicit TickGrid(SessionTime::Clock::time_point first) : due_(first) {}

    SessionTime::Clock::time_point due() const { return due_; }
    // The tick that was due has run; it began at `began`.
    void ticked(SessionTime::Clock::time_point began) {
        due_ += tickPeriod;
        if (due_ < began) due_ = began + tickPeriod;
    }

private:
    SessionTime::Clock::time_point due_;
};

}  // namespace kav::monitor
