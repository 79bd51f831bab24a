#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <functional>

#include "support/stepped_time.h"

namespace kav::testing {

// For SteppedLineTime's `onWaiting`: the event loop of the test's thread wakes up.
inline void wakeUi() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

// Serves the test thread's events and lets a worker's waits pass one at a time until `done`
// holds. False when it did not within ten seconds, a bound only for a run that hangs: nothing
// here waits on time, each pass waits for the next event (a hand-over or a wait begun).
inline bool runUntil(SteppedLineTime& time, const std::function<bool()>& done) {
    bool expired = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] { expired = true; });
    bound.start(10000);
    while (!done()) {
        if (expired) return false;
        time.step();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace kav::testing
