/*
 * Wraps the real line and passes traffic through while recording it: sendFrame opens an exchange,
 * and whatever is received until the next one is added to it. The scan collects the record with
 * takeExchanges. What drain reads goes to no exchange.
 */
#include "ports/scan_link.h"

#include <algorithm>
#include <array>

#include "link/frame_codec.h"

namespace kav::ports {

namespace {

// A line that never falls silent is left after this many receives.
constexpr int drainRounds = 16;

}  // namespace

void ScanLink::hear(const std::uint8_t* bytes, std::size_t count) {
    // Bytes that come before any request belong to no exchange and are not recorded.
    if (exchanges_.empty()) return;
    auto& heard = exchanges_.back().heard;
    heard.insert(heard.end(), bytes, bytes + count);
}

std::size_t ScanLink::receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                                   link::Instant deadline) {
    const std::size_t n = line_.receiveUntil(buffer, maxLength, deadline);
    hear(buffer, n);
    return n;
}

std::vector<ScanLink::Exchange> ScanLink::takeExchanges() {
    std::vector<Exchange> taken;
    taken.swap(exchanges_);
    return taken;
}

void ScanLink::drain() {
    std::array<std::uint8_t, link::frameBufferSize> scratch{};
    for (int round = 0; round < drainRounds; ++round) {
        if (line_.receiveReply(scratch.data(), link::maxReplyLength) == 0) break;
        history.lastReceived = line_.now();
    }
}

bool ScanLink::sendFrame(const std::uint8_t* bytes, std::size_t length) {
    // Recorded before sending, so a frame that fails to go out still leaves an exchange with
    // nothing heard.
    exchanges_.push_back({{bytes, bytes + length}, {}});
    sentAt_ = line_.now();
    return line_.sendFrame(bytes, length);
}

// True while what was heard is a prefix of the request, nothing at all included. For a request 02
// 30 31, hearing 02 30 is still echo, 02 31 is not.
bool ScanLink::onlyEchoHeard() const {
    if (exchanges_.empty()) return false;
    const Exchange& last = exchanges_.back();
    return last.heard.size() <= last.request.size() &&
           std::equal(last.heard.begin(), last.heard.end(), last.request.begin());
}

std::size_t ScanLink::receiveReply(std::uint8_t* buffer, std::size_t maxLength) {
    // Bounded also in rounds: a line that has gone returns at once, and a scripted one's
    // clock may not move.
    const long rounds = window_.count() / std::max(1L, static_cast<long>(replyTimeout().count()));
    std::size_t received = 0;
    long round = 0;
    do {
        const bool nothingYet = onlyEchoHeard();
        const std::size_t n = line_.receiveReply(buffer + received, maxLength - received);
        hear(buffer + received, n);
        // Late means this receive was the first to bring more than echo, and ended over one
        // timeout after the request. nothingYet also ensures there is an exchange to mark.
        if (window_.count() > 0 && nothingYet && !onlyEchoHeard() &&
            line_.now() > sentAt_ + replyTimeout()) {
            exchanges_.back().late = true;
        }
        received += n;
    } while (++round <= rounds && received < maxLength && onlyEchoHeard() &&
             line_.now() < sentAt_ + window_);
    return received;
}

}  // namespace kav::ports
