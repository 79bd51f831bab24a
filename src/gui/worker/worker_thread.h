#pragma once

#include <atomic>
#include <functional>
#include <thread>

class QObject;

namespace kav::gui::worker {

class UiHandOver;

// One worker thread of a window: the progress dialog's transfer, the monitor's run, the bus
// scan. The worker hands its updates to the window's thread (onUi) and returns from each once
// it has run there; the window learns the end from finished() or from the worker's last
// hand-over. The window's thread never blocks on the worker except in joinServing(), which
// serves its hand-overs meanwhile.
class WorkerThread {
public:
    // The hand-overs run on the thread that owns `owner`.
    explicit WorkerThread(QObject* owner);
    ~WorkerThread();  // joinServing()
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts `body` on a new thread; a worker that has finished is joined first.
    void start(std::function<void()> body);
    // From the worker: runs `update` on the window's thread and returns once it has run.
    void onUi(const std::function<void()>& update);
    // Runs a hand-over that waits, if any (a timer's tick where no eventfd could be had).
    void servePending();

    // Started and not yet joined.
    bool joinable() const { return thread_.joinable(); }
    // The body has returned (release/acquire: what it wrote is seen after this).
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Serves the hand-overs until the body has returned, then joins it.
    void joinServing();

private:
    UiHandOver* handOver_;
    std::atomic<bool> finished_{true};
    std::thread thread_;
};

}  // namespace kav::gui::worker
