/*
 * Sends queued messages to the broker from a thread of its own, so that posting does not wait on
 * the network. post() and finish() put messages in the outbox under the mutex and wake loop(),
 * which connects, reports drops and publishes the oldest message, letting go of the mutex for each
 * client call. A message leaves the outbox only once its publish has succeeded. finish() ends the
 * thread, and only then uses the client itself.
 */
#include "cli/mqtt_publisher.h"

#include "link/reopen_backoff.h"

namespace kav::cli {

MqttPublisher::MqttPublisher(MqttClient& client, MqttMessage onlineStatus,
                             MqttMessage offlineStatus, std::size_t capacity, Log log,
                             Clock clock, std::string prefix)
    : client_(client),
      online_(std::move(onlineStatus)),
      offline_(std::move(offlineStatus)),
      log_(std::move(log)),
      clock_(std::move(clock)),
      notices_(std::move(prefix)),
      outbox_(capacity) {
    // Started in the body, when all members are constructed, because loop() uses them at once.
    thread_ = std::thread([this] { loop(); });
}

MqttPublisher::~MqttPublisher() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the thread cannot miss it between testing its condition and
        // going to sleep. Messages still waiting are not sent; finish() is the way to drain them.
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void MqttPublisher::post(std::vector<MqttMessage> messages) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (MqttMessage& m : messages) outbox_.push(std::move(m));
        pendingLost_ += outbox_.takeDropped();
    }
    changed_.notify_all();
}

bool MqttPublisher::connectOnce() {
    std::string error;
    // The offline status goes along as the last will, so the broker publishes it if the connection
    // breaks. The online status therefore has to be sent anew after each connect.
    if (!client_.connect(offline_, error)) {
        // Only the first failure in a row is logged; toldAway_ is cleared by the next success.
        if (!toldAway_) log_("mqtt: cannot connect: " + error + "; trying again");
        toldAway_ = true;
        return false;
    }
    if (!client_.publish(online_)) {
        client_.disconnect();
        return false;
    }
    log_(wasConnected_ ? "mqtt: connected again" : "mqtt: connected");
    wasConnected_ = true;
    toldAway_ = false;
    return true;
}

// Called with the lock held and returns with it held, but releases it while publishing.
bool MqttPublisher::sendLostNotice(std::unique_lock<std::mutex>& lock) {
    const std::size_t lost = pendingLost_;
    const std::size_t total = outbox_.droppedTotal();
    lock.unlock();
    const bool sent = client_.publish(notices_.lostNotice(lost, total, clock_()));
    if (sent) {
        log_("mqtt: the queue was full: the oldest " + std::to_string(lost) +
             " states were dropped (" + std::to_string(total) + " in this run)");
    }
    lock.lock();
    if (sent) {
        // Subtracts rather than clears, since post() may have added drops meanwhile: with 5
        // reported and 3 new ones, 3 remain for the next notice.
        pendingLost_ -= lost;
        dropsLogged_ = false;
    }
    return sent;
}

void MqttPublisher::loop() {
    link::ReopenBackoff backoff;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (pendingLost_ > 0 && !dropsLogged_) {
            dropsLogged_ = true;
            lock.unlock();
            log_("mqtt: the queue is full: the oldest states are dropped until the broker "
                 "takes them");
            lock.lock();
            continue;
        }
        if (!client_.connected()) {
            // With nothing left to send, a finishing run does not wait for a broker that is away.
            if (finishing_ && outbox_.empty()) break;
            lock.unlock();
            const bool up = connectOnce();
            lock.lock();
            if (up) {
                backoff.reset();
            } else {
                // Only a stop cuts this wait short; new messages do not, so they cannot hurry the
                // retries.
                changed_.wait_for(lock, backoff.next(), [this] { return stop_; });
            }
            continue;
        }
        if (pendingLost_ > 0) {
            sendLostNotice(lock);
            continue;
        }
        const std::optional<MqttOutbox::Entry> next = outbox_.front();
        if (!next) {
            if (finishing_) break;
            changed_.wait(lock, [this] {
                return stop_ || finishing_ || !outbox_.empty() || pendingLost_ > 0;
            });
            continue;
        }
        lock.unlock();
        // The entry is a copy, so pushes may change the outbox during the call. After a failure
        // the original is still queued and goes out again on the new session, which means the
        // broker may get it twice.
        const bool sent = client_.publish(next->message);
        // A publish that got no acknowledgement leaves the session in doubt: start a new one.
        if (!sent) client_.disconnect();
        lock.lock();
        if (sent) {
            outbox_.delivered(next->id);
            // Wakes finish(), which waits for the outbox to become empty.
            changed_.notify_all();
        }
    }
}

std::size_t MqttPublisher::finish(std::vector<MqttMessage> last,
                                  std::chrono::milliseconds drainLimit) {
    std::size_t left = 0;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (MqttMessage& m : last) outbox_.push(std::move(m));
        pendingLost_ += outbox_.takeDropped();
        finishing_ = true;
        changed_.notify_all();
        // The wait gives up the mutex, which lets the thread go on sending. When the limit passes
        // first, what is still queued is counted and given up.
        changed_.wait_for(lock, drainLimit, [this] { return outbox_.empty(); });
        stop_ = true;
        left = outbox_.size();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    // After the join no other thread uses the client. The offline status is published here because
    // a broker discards the last will on an orderly disconnect.
    if (client_.connected()) {
        client_.publish(offline_);
        client_.disconnect();
    }
    if (left > 0) {
        log_("mqtt: " + std::to_string(left) + (left == 1 ? " message was" : " messages were") +
             " not delivered");
    }
    return left;
}

}  // namespace kav::cli
