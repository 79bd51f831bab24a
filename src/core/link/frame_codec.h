#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kav::link {

inline constexpr std::size_t readRequestLength = 14;
inline constexpr std::size_t writeRequestLength = 19;
inline constexpr std::size_t maxReplyLength = 90;
inline constexpr std::size_t frameBufferSize = 100;

// Why a request could not be built; the arguments are checked in this order.
enum class RequestFault { none, deviceAddress, subAddress, registerCount };

// A request frame as it goes on the line, or the first argument that kept it from being built
// (then it holds no byte: a request that cannot be built is never sent).
struct RequestFrame {
    RequestFault fault = RequestFault::none;
    std::array<std::uint8_t, writeRequestLength> bytes{};
    std::size_t length = 0;

    bool built() const { return fault == RequestFault::none; }
    std::span<const std::uint8_t> frame() const { return {bytes.data(), length}; }
};

// The register goes on the line as four hexadecimal digits, a value as four more (negative
// values in two's complement). Address 0 is refused for both: no request may go to a device
// the settings did not name.
RequestFrame buildReadRequest(int deviceAddress, int subAddress, std::uint16_t registerNumber,
                              int registerCount);
RequestFrame buildWriteRequest(int deviceAddress, int subAddress, std::uint16_t registerNumber,
                               std::int16_t value);
// The register a request frame names; nullopt when its register digits are not hexadecimal.
std::optional<std::uint16_t> requestedRegister(std::span<const std::uint8_t> request);
std::string formatValue(std::int16_t value);
// What a reply came to, judged whole against the request it answers.
struct ReplyCheck {
    bool normal = false;
    // Not normal, but a whole frame of the addressed device refusing this very request (its
    // response code does not end in '0'): nothing more is on its way.
    bool refusal = false;
    std::int16_t value = 0;  // a normal read reply's value; 0 otherwise
};

// A reply is normal only when it is exactly one frame answering `request`: STX, the request's
// address, sub-address and command letter, a response code ending in '0', for a read the comma
// and four hexadecimal digits, ETX, the check code over STX..ETX, CR, and nothing after. A
// frame from another device, for another command, damaged on the line or followed by a second
// frame is not taken: its value could be one the device never sent for this register.
ReplyCheck checkReply(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply);

// How many frames in `bytes` come from the device `request` is for: each an STX with the
// request's address and sub-address, up to the next CR. More than one in one exchange means the
// device answered twice, or that two devices share the address.
std::size_t framesFromAddressed(std::span<const std::uint8_t> request,
                                std::span<const std::uint8_t> bytes);

}  // namespace kav::link
