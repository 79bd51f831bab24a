#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "link/link.h"

namespace kav::ports {

// The scan's hold on the line: it keeps each request with everything heard after it, for the
// scan to judge, and can wait longer for a regulator known to answer late.
class ScanLink : public link::Link {
public:
    struct Exchange {
        std::vector<std::uint8_t> request;
        std::vector<std::uint8_t> heard;  // every byte received until the next request
        // More than the echo came only after a reply timeout, in a window stretched for it.
        bool late = false;
    };

    explicit ScanLink(link::Link& line) : line_(line) {}

    // The exchanges since the last call, oldest first.
    std::vector<Exchange> takeExchanges();
    // Listens until the line has been silent for one reply timeout, dropping what comes.
    void drain();
    // Zero: a reply is waited for one reply timeout. Otherwise, while nothing but the echo of
    // the request has come, up to this long after the request.
    void waitForReplies(std::chrono::milliseconds window) { window_ = window; }

    bool isOpen() const override { return line_.isOpen(); }
    void discardInput() override { line_.discardInput(); }
    bool sendFrame(const std::uint8_t* bytes, std::size_t length) override;
    std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) override;
    std::size_t receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                             link::Instant deadline) override;
    std::chrono::milliseconds replyTimeout() const override { return line_.replyTimeout(); }
    link::Instant now() const override { return line_.now(); }
    void waitUntil(link::Instant when) override { line_.waitUntil(when); }
    bool lineLost() const override { return line_.lineLost(); }

private:
    bool onlyEchoHeard() const;
    void hear(const std::uint8_t* bytes, std::size_t count);

    link::Link& line_;
    std::vector<Exchange> exchanges_;
    link::Instant sentAt_{};
    std::chrono::milliseconds window_{0};
};

}  // namespace kav::ports
