/*
 * Blocks the signals before starting the watcher, which inherits the mask and takes them one at a
 * time with sigwait, so the two callbacks never overlap.
 */
#include "cli/stop_signals.h"

#include <pthread.h>

namespace kav::cli {

StopOnSignals::StopOnSignals(std::function<void()> stop, std::function<void()> resized)
    : stop_(std::move(stop)), resized_(std::move(resized)) {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    if (resized_) sigaddset(&signals_, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    watcher_ = std::thread([this] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals_, &signal) != 0) continue;
            if (done_.load(std::memory_order_acquire)) return;
            if (signal == SIGWINCH) {
                resized_();
            } else {
                stop_();
            }
        }
    });
}

StopOnSignals::~StopOnSignals() {
    // done_ is set before the wake-up signal, so the watcher returns without calling stop_; the
    // old mask comes back only after the join.
    done_.store(true, std::memory_order_release);
    pthread_kill(watcher_.native_handle(), SIGTERM);
    watcher_.join();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace kav::cli
