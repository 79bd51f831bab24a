#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kav::monitor {

// The monitor session's time: its clock and the waits between its steps, which a stop or a
// close cuts short. Injected so that tests run the 200 ms period without waiting.
class SessionTime {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~SessionTime() = default;
    virtual Clock::time_point now() = 0;
    // Blocks until `deadline`, or less once `cut` holds; `cut` is looked at again at each wake().
    virtual void waitUntil(Clock::time_point deadline, const std::function<bool()>& cut) = 0;
    // From any thread, after whatever `cut` looks at has changed.
    virtual void wake() = 0;
};

// The steady clock, with waits on a condition variable.
class SteadySessionTime final : public SessionTime {
public:
    Clock::time_point now() override { return Clock::now(); }
    void waitUntil(Clock::time_point deadline, const std::function<bool()>& cut) override;
    void wake() override;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
};

}  // namespace kav::monitor
