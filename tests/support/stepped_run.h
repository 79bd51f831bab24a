#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "support/stepped_time.h"

namespace kav::testing {

// Wakes the event loop of the thread that made it, from any thread, without a Qt object made
// on the other thread: an eventfd that a QSocketNotifier watches (ThreadSanitizer sees the
// descriptor's writes and reads, not Qt's own queue).
class UiWaker {
public:
    UiWaker()
        : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), notifier_(fd_, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(fd_, &count, sizeof count);
        });
    }
    ~UiWaker() { ::close(fd_); }
    UiWaker(const UiWaker&) = delete;
    UiWaker& operator=(const UiWaker&) = delete;

    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
    }
    // For SteppedLineTime's `onWaiting`.
    std::function<void()> waker() {
        return [this] { wake(); };
    }

private:
    int fd_;
    QSocketNotifier notifier_;
};

// Serves the test thread's events until `done` holds, running `eachPass` before each wait.
// False when it did not within ten seconds, a bound only for a run that hangs: nothing here
// waits on time, each pass waits for the next event (a worker's hand-over, a wait begun that a
// UiWaker tells of, an event posted), so a worker on the line's own clock runs at full speed.
inline bool serveUntil(const std::function<bool()>& done,
                       const std::function<void()>& eachPass = {}) {
    bool expired = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] { expired = true; });
    bound.start(10000);
    while (!done()) {
        if (expired) return false;
        if (eachPass) eachPass();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The same, letting a worker's waits pass one at a time.
inline bool runUntil(SteppedLineTime& time, const std::function<bool()>& done) {
    return serveUntil(done, [&] { time.step(); });
}

}  // namespace kav::testing
