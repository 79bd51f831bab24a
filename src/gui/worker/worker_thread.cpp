/*
 * Runs one body at a time on a thread and lets the owner's thread serve its hand-overs, even while
 * that thread waits for the end.
 */
#include "gui/worker/worker_thread.h"

#include <chrono>

#include "gui/worker/ui_hand_over.h"

namespace kav::gui::worker {

WorkerThread::WorkerThread(QObject* owner) : handOver_(new UiHandOver(owner)) {}

WorkerThread::~WorkerThread() { joinServing(); }

void WorkerThread::start(std::function<void()> body) {
    joinServing();
    // Cleared before the thread exists: left true, it would let joinServing() skip serving and
    // block in join() while the new body waits for a hand-over.
    finished_.store(false, std::memory_order_release);
    thread_ = std::thread([this, body = std::move(body)] {
        body();
        finished_.store(true, std::memory_order_release);
    });
}

void WorkerThread::onUi(const std::function<void()>& update) { handOver_->run(update); }

void WorkerThread::servePending() { handOver_->servePending(); }

void WorkerThread::joinServing() {
    if (!thread_.joinable()) return;
    while (!finished()) {
        // Only the worker's hand-overs run here, no other event of a window that may be ending.
        handOver_->servePending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
}

}  // namespace kav::gui::worker
