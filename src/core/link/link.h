#pragma once

#include <cstddef>
#include <cstdint>

namespace kav::link {

// One open line to a regulator. The serial port is the real one; tests script a double.
class Link {
public:
    virtual ~Link() = default;
    virtual bool isOpen() const = 0;
    // Drops whatever has arrived and not been read: a late or partial answer to an earlier
    // request must not pass for the reply to the next one.
    virtual void discardInput() = 0;
    // One write of exactly `length` bytes; callers ignore the result.
    virtual bool sendFrame(const std::uint8_t* bytes, std::size_t length) = 0;
    // One receive of at most `maxLength` bytes, bounded by the read timeout; 0 = nothing came.
    virtual std::size_t receiveReply(std::uint8_t* buffer, std::size_t maxLength) = 0;
};

}  // namespace kav::link
