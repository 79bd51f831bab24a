/*
 * Builds the read and write request frames and judges what comes back on the line against the
 * request that was sent. The builders check their arguments first, then fill fixed offsets and let
 * `finishFrame` add the check code and CR. The reply side trusts no length or byte until it has
 * compared it, and takes the request itself as the pattern for the head. No state is kept between
 * calls.
 */
#include "link/frame_codec.h"

#include <algorithm>

#include "model/comm_settings.h"

namespace kav::link {

namespace {

constexpr std::uint8_t stx = 0x02;
constexpr std::uint8_t etx = 0x03;
constexpr std::uint8_t cr = 0x0D;

constexpr char hexDigits[] = "0123456789ABCDEF";

// Appends the check code (sum of every byte so far, modulo 256) and CR; returns the length.
std::size_t finishFrame(std::uint8_t* frame, std::size_t length) {
    // STX and ETX count in the sum. Only its low byte goes out, high digit first: a sum of 0x1A7
    // becomes 'A', '7'. The caller's buffer needs three free bytes after `length`.
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += frame[i];
    frame[length++] = static_cast<std::uint8_t>(hexDigits[(sum >> 4) & 0xF]);
    frame[length++] = static_cast<std::uint8_t>(hexDigits[sum & 0xF]);
    frame[length++] = cr;
    return length;
}

// Writes two upper case digits in place with no terminator; bits above the low eight are lost. 31
// becomes "1F".
void putHexByte(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(hexDigits[(value >> 4) & 0xF]);
    at[1] = static_cast<std::uint8_t>(hexDigits[value & 0xF]);
}

void putHexWord(std::uint8_t* at, std::uint16_t value) {
    putHexByte(at, value >> 8);
    putHexByte(at + 2, value & 0xFF);
}

// Lower case is taken too, although the frames built here use upper case. Callers must test for -1
// before shifting the digit in.
int hexDigitValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

RequestFrame buildReadRequest(int deviceAddress, int subAddress, std::uint16_t registerNumber,
                              int registerCount) {
    RequestFrame r;
    if (!model::isDeviceAddress(deviceAddress)) {
        r.fault = RequestFault::deviceAddress;
    } else if (subAddress < 1 || subAddress > 9) {
        r.fault = RequestFault::subAddress;
    } else if (registerCount < 1 || registerCount > 10) {
        r.fault = RequestFault::registerCount;
    }
    if (!r.built()) return r;

    std::uint8_t* frame = r.bytes.data();
    frame[0] = stx;
    putHexByte(frame + 1, deviceAddress);
    // The range 1 to 9 checked above keeps this a single digit.
    frame[3] = static_cast<std::uint8_t>('0' + subAddress);
    frame[4] = 'R';
    putHexWord(frame + 5, registerNumber);
    // The count goes out less one, so that 1 to 10 fits one digit: 10 registers are sent as '9'.
    frame[9] = static_cast<std::uint8_t>('0' + registerCount - 1);
    frame[10] = etx;
    r.length = finishFrame(frame, 11);
    return r;
}

RequestFrame buildWriteRequest(int deviceAddress, int subAddress, std::uint16_t registerNumber,
                               std::int16_t value) {
    RequestFrame r;
    if (!model::isDeviceAddress(deviceAddress)) {
        r.fault = RequestFault::deviceAddress;
    } else if (subAddress < 1 || subAddress > 9) {
        r.fault = RequestFault::subAddress;
    }
    if (!r.built()) return r;

    std::uint8_t* frame = r.bytes.data();
    frame[0] = stx;
    putHexByte(frame + 1, deviceAddress);
    frame[3] = static_cast<std::uint8_t>('0' + subAddress);
    frame[4] = 'W';
    putHexWord(frame + 5, registerNumber);
    // A read has its register count less one in this place; a write carries a single value, so it
    // is fixed.
    frame[9] = '0';
    frame[10] = ',';
    // The cast keeps the bit pattern, so -2 goes out as "FFFE".
    putHexWord(frame + 11, static_cast<std::uint16_t>(value));
    frame[15] = etx;
    // 16 bytes and the three added here fill `bytes` to its last element; a longer layout needs a
    // larger `writeRequestLength`.
    r.length = finishFrame(frame, 16);
    return r;
}

std::optional<std::uint16_t> requestedRegister(std::span<const std::uint8_t> request) {
    constexpr std::size_t at = 5;  // after STX, the address, the sub-address and the letter
    // A request too short to hold all four digits gives nullopt as well.
    if (request.size() < at + 4) return std::nullopt;
    unsigned number = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = hexDigitValue(request[i]);
        if (digit < 0) return std::nullopt;
        number = (number << 4) | static_cast<unsigned>(digit);
    }
    return static_cast<std::uint16_t>(number);
}

std::string formatValue(std::int16_t value) {
    // The string has its full length beforehand because `putHexWord` writes into it and cannot
    // extend it.
    std::string text(4, '0');
    putHexWord(reinterpret_cast<std::uint8_t*>(text.data()), static_cast<std::uint16_t>(value));
    return text;
}

ReplyCheck checkReply(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply) {
    // The request's head: STX, two address digits, sub-address, command letter.
    constexpr std::size_t headLength = 5;
    constexpr std::size_t tailLength = 4;  // ETX, two check digits, CR
    // The shortest reply is 11 bytes: head, two response digits and tail. This makes the fixed
    // indexes up to 6 valid. An empty result means neither normal nor refusal.
    if (request.size() < headLength || reply.size() < headLength + 2 + tailLength) return {};
    for (std::size_t i = 0; i < headLength; ++i) {
        if (reply[i] != request[i]) return {};
    }
    if (hexDigitValue(reply[5]) < 0 || hexDigitValue(reply[6]) < 0) return {};
    const bool read = request[4] == 'R';
    const bool accepted = reply[6] == '0';
    // A read is answered with its value; a refusal may come with or without one.
    const std::size_t bodyLength = reply.size() - tailLength;
    // The body is 7 bytes without a value and 12 with one (comma and four digits), so a whole
    // reply is 11 or 16 bytes.
    const bool withValue = bodyLength == headLength + 2 + 5;
    if (!withValue && bodyLength != headLength + 2) return {};
    if (withValue && !read) return {};
    // An accepted read must bring a value and an accepted write must not; a refusal passes either
    // way.
    if (accepted && read != withValue) return {};
    unsigned value = 0;
    if (withValue) {
        if (reply[7] != ',') return {};
        for (std::size_t at = 8; at < 12; ++at) {
            const int digit = hexDigitValue(reply[at]);
            if (digit < 0) return {};
            value = (value << 4) | static_cast<unsigned>(digit);
        }
    }
    // Counted back from the end of the reply, so a byte too many moves ETX out of place and the
    // reply is not taken.
    const std::size_t at = bodyLength;
    if (reply[at] != etx || reply[at + 3] != cr) return {};
    unsigned sum = 0;
    for (std::size_t i = 0; i <= at; ++i) sum += reply[i];
    const int high = hexDigitValue(reply[at + 1]);
    const int low = hexDigitValue(reply[at + 2]);
    if (high < 0 || low < 0 || static_cast<unsigned>(high * 16 + low) != (sum & 0xFF)) return {};
    // Decided only after the check code has matched, so a damaged frame is never reported as a
    // refusal.
    if (!accepted) return {false, true, 0};
    return {true, false, static_cast<std::int16_t>(static_cast<std::uint16_t>(value))};
}

std::size_t framesFromAddressed(std::span<const std::uint8_t> request,
                                std::span<const std::uint8_t> bytes) {
    // The command letter is left out, so a frame for another command from the same device counts
    // too.
    constexpr std::size_t headLength = 4;  // STX, two address digits, sub-address
    if (request.size() < headLength) return 0;
    std::size_t frames = 0;
    for (std::size_t at = 0; at + headLength <= bytes.size(); ++at) {
        if (!std::equal(request.begin(), request.begin() + headLength, bytes.begin() + at)) {
            continue;
        }
        const auto end = std::find(bytes.begin() + at + headLength, bytes.end(), cr);
        // A frame still without its CR is not counted.
        if (end == bytes.end()) break;
        ++frames;
        // Goes on after this CR, so a matching head inside a counted frame does not count again.
        at = static_cast<std::size_t>(end - bytes.begin());
    }
    return frames;
}

}  // namespace kav::link
