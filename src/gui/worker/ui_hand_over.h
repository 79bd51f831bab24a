#pragma once

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>

class QSocketNotifier;

namespace kav::gui::worker {

// Runs a worker thread's updates on the UI thread, one at a time, and returns once each has
// run there. The worker never calls into Qt: it leaves the update under our own mutex and
// wakes the UI thread through an eventfd that a QSocketNotifier watches. Every hand-over is
// thus made with primitives ThreadSanitizer sees, which Qt's own queued calls are not.
class UiHandOver : public QObject {
public:
    explicit UiHandOver(QObject* parent = nullptr);
    ~UiHandOver() override;

    // From the worker thread; `update` runs on the thread that owns this object.
    void run(std::function<void()> update);
    // Runs the update waiting, if any. The eventfd calls it at once; a timer may call it too,
    // so that updates still run (late) where no eventfd could be had.
    void servePending();

private:
    int wake_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::mutex mutex_;
    std::condition_variable served_;
    std::function<void()> pending_;
    bool done_ = true;
};

}  // namespace kav::gui::worker
