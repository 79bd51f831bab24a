#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace kav::cli {

// SIGINT and SIGTERM turned into a call of `stop` on a thread of their own, so that a run ends
// after the exchange in flight instead of dying in the middle of it. Made on the main thread
// before any other thread exists (the threads made later inherit the blocked signals); while
// it lives, these signals no longer end the process. With `resized`, SIGWINCH is taken the same
// way and calls it: no signal handler runs, so no exchange of the line is cut short by EINTR.
class StopOnSignals {
public:
    explicit StopOnSignals(std::function<void()> stop, std::function<void()> resized = {});
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
    ~StopOnSignals();

private:
    std::function<void()> stop_;
    std::function<void()> resized_;
    sigset_t signals_{};
    sigset_t previous_{};
    std::atomic<bool> done_{false};
    std::thread watcher_;
};

}  // namespace kav::cli
