#include "monitor/session_time.h"

namespace kav::monitor {

void SteadySessionTime::waitUntil(Clock::time_point deadline, const std::function<bool()>& cut) {
    std::unique_lock lock(mutex_);
    woken_.wait_until(lock, deadline, [&] { return cut && cut(); });
}

// Taking the mutex orders the change `cut` sees before the wait's next look at it.
void SteadySessionTime::wake() {
    { const std::lock_guard lock(mutex_); }
    woken_.notify_all();
}

}  // namespace kav::monitor
