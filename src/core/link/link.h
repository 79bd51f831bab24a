#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kav::link {

using LineClock = std::chrono::steady_clock;
using Instant = LineClock::time_point;

// What the transactions remember of the line from one exchange to the next, to pace the
// requests and to let a failed exchange's late reply die out. The link itself never looks.
struct LineHistory {
    std::optional<Instant> lastRequest;   // when the last request went out
    std::optional<Instant> lastReceived;  // when the last receive that brought bytes ended
    // The last exchange got a damaged, foreign or doubled reply: more may be on its way.
    bool unsettled = false;
    // The address whose request last got no byte at all. Its late reply could still come and
    // pass for that device's next reply; another device's request is safe, as a reply names
    // its address.
    std::optional<int> silentAddress;
};

// One open line to a regulator. The serial port is the real one; tests script a double that
// keeps its own time.
class Link {
public:
    virtual ~Link() = default;
    virtual bool isOpen() const = 0;
    // Drops whatever has arrived and not been read.
    virtual void discardInput() = 0;
    // One write of exactly `length` bytes; callers ignore the result.
    virtual bool sendFrame(const std::uint8_t* bytes, std::size_t length) = 0;
    // One receive of at most `maxLength` bytes, bounded by the reply timeout from the start of
    // the call. It ends as soon as a CR (the end of a frame) has arrived, keeping whatever came
    // with it, or when `maxLength` bytes are in, or at the timeout. 0 = nothing came.
    virtual std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) = 0;
    // The same, but bounded by `deadline` on the line's clock instead of the reply timeout: for
    // listening to the line after a reply. Once the deadline has passed, it takes only what has
    // already arrived.
    virtual std::size_t receiveUntil(std::uint8_t* buffer, std::size_t maxLength,
                                     Instant deadline) = 0;
    virtual std::chrono::milliseconds replyTimeout() const = 0;
    // The line's clock and a wait on it.
    virtual Instant now() const = 0;
    virtual void waitUntil(Instant when) = 0;
    // The open line went away under it: the device hung up, a read or write failed for good,
    // or the device it was opened on is gone (a serial adapter pulled out, a network line's
    // connection dropped). It stays so until the line is closed: nothing more is exchanged on
    // it, and only opening it again can bring it back.
    virtual bool lineLost() const = 0;

    LineHistory history;
};

}  // namespace kav::link
