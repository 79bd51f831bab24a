/*
 * A worker leaves one update in a slot and sleeps on a condition variable until the owning thread
 * has run it. There is a single slot, so one worker at a time may call run(). mutex_ guards
 * pending_ and done_; the eventfd only wakes the owner.
 */
#include "gui/worker/ui_hand_over.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>

namespace kav::gui::worker {

UiHandOver::UiHandOver(QObject* parent)
    : QObject(parent), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wake_ < 0) return;  // descriptors exhausted: servePending() alone serves
    notifier_ = new QSocketNotifier(wake_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UiHandOver::servePending);
}

UiHandOver::~UiHandOver() {
    delete notifier_;
    if (wake_ >= 0) ::close(wake_);
}

void UiHandOver::run(std::function<void()> update) {
    std::unique_lock lock(mutex_);
    pending_ = std::move(update);
    done_ = false;
    const std::uint64_t one = 1;
    while (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    served_.wait(lock, [this] { return done_; });
}

void UiHandOver::servePending() {
    std::uint64_t count = 0;
    // Reading resets the eventfd's count to zero; otherwise the notifier would go on firing.
    while (wake_ >= 0 && ::read(wake_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::function<void()> update;
    {
        const std::lock_guard lock(mutex_);
        update = std::move(pending_);
        pending_ = nullptr;
    }
    if (!update) return;
    // Run without the mutex, because an update may spin an event loop that calls servePending()
    // again.
    update();
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    served_.notify_all();
}

}  // namespace kav::gui::worker
