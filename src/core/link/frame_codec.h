#pragma once

#include <cstddef>
#include <cstdint>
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
bool replyIsNormal(const std::uint8_t* reply, std::size_t count);
// A read reply is normal only when its whole value field has arrived as four hexadecimal
// digits: a reply cut short would otherwise give a value the device never sent.
bool readReplyIsNormal(const std::uint8_t* reply, std::size_t count);
// Reads offsets 8..11 only; the caller guarantees the buffer holds them.
std::int16_t replyValue(const std::uint8_t* reply);
// The same for a reply of `count` bytes: the value field ends where the reply ends.
std::int16_t replyValue(const std::uint8_t* reply, std::size_t count);

}  // namespace kav::link
