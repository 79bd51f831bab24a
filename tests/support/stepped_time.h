#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "monitor/session_time.h"
#include "support/scripted_link.h"

namespace kav::testing {

// A worker's session time on a scripted line's clock, stepped by the test: each wait blocks
// until the test lets it pass (step()) or the run cuts it short, and then ends at once on the
// line's clock. A window test so decides how many ticks a run makes, whatever the machine's
// speed, and nothing waits on real time. Safe to use from the worker and the test's thread.
class SteppedLineTime final : public monitor::SessionTime {
public:
    // `onWaiting` runs on the worker as each wait begins: a GUI test wakes its event loop there.
    explicit SteppedLineTime(ScriptedLink& line, std::function<void()> onWaiting = {})
        : line_(line), onWaiting_(std::move(onWaiting)) {}

    Clock::time_point now() override { return line_.now(); }
    void waitUntil(Clock::time_point deadline, const std::function<bool()>& cut) override {
        std::unique_lock lock(mutex_);
        waiting_ = true;
        // Told once the wait is there to step: a test woken before it would find nothing to
        // step and then sleep on with the worker waiting.
        if (onWaiting_) onWaiting_();
        changed_.wait(lock, [&] { return passes_ > 0 || (cut && cut()); });
        waiting_ = false;
        const bool passed = passes_ > 0;
        if (passed) --passes_;
        if (passed && !(cut && cut())) line_.waitUntil(deadline);
    }
    void wake() override {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }

    // On the test's thread: the worker waits now.
    bool waiting() {
        std::lock_guard lock(mutex_);
        return waiting_ && passes_ == 0;
    }
    // Lets the wait in progress end; nothing when none is.
    void step() {
        std::lock_guard lock(mutex_);
        if (waiting_ && passes_ == 0) ++passes_;
        changed_.notify_all();
    }

private:
    ScriptedLink& line_;
    const std::function<void()> onWaiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    int passes_ = 0;
};

}  // namespace kav::testing
