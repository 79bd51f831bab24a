#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kav::link {

inline constexpr std::size_t readRequestLength = 14;
inline constexpr std::size_t writeRequestLength = 19;
inline constexpr std::size_t maxReplyLength = 90;
inline constexpr std::size_t frameBufferSize = 100;

// Result 0 = built; 1..4 as the argument checks fail, in order. `out` is untouched on failure.
int buildReadRequest(int deviceAddress, int subAddress, std::string_view registerDigits,
                     int registerCount, std::uint8_t* out);
int buildWriteRequest(int deviceAddress, int subAddress, std::string_view registerText,
                      std::string_view valueText, std::uint8_t* out);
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
