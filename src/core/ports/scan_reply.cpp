/*
 * Sorts the bytes heard after one scan request into silence, an answer of the polled address, or a
 * disturbance. judgeScanReply drops a leading echo and has link::checkReply judge the rest as a
 * single reply; when that fails, it searches the bytes for whole frames. Each frame found is
 * tested against the request rebuilt for the address it names, so the same check decides for the
 * polled device and for others. Nothing is kept between calls.
 */
#include "ports/scan_reply.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/comm_settings.h"

namespace kav::ports {

namespace {

constexpr std::uint8_t stx = 0x02;
constexpr std::uint8_t cr = 0x0D;

// Lower-case digits give -1 too, so a frame that spells its address with a to f names no address.
int hexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The address a frame starting at STX names, if it names one a request could go to.
std::optional<int> namedAddress(std::span<const std::uint8_t> frame) {
    if (frame.size() < 3) return std::nullopt;
    const int high = hexValue(frame[1]);
    const int low = hexValue(frame[2]);
    // '1' and 'F' make 1 * 16 + 15 = 31, which must still pass isDeviceAddress.
    if (high < 0 || low < 0 || !model::isDeviceAddress(high * 16 + low)) return std::nullopt;
    return high * 16 + low;
}

// The same request, sent to `address`: what a whole frame of that device would answer.
bool answersRequestTo(int address, std::span<const std::uint8_t> request,
                      std::span<const std::uint8_t> frame) {
    const std::optional<std::uint16_t> registerNumber = link::requestedRegister(request);
    if (!registerNumber) return false;
    const link::RequestFrame other =
        link::buildReadRequest(address, request[3] - '0', *registerNumber, 1);
    if (!other.built()) return false;
    const link::ReplyCheck check = link::checkReply(other.frame(), frame);
    return check.normal || check.refusal;
}

// The addresses of the whole frames among `bytes` that answer this request sent to them, in
// order.
std::vector<int> answeringAddresses(std::span<const std::uint8_t> request,
                                    std::span<const std::uint8_t> bytes) {
    std::vector<int> addresses;
    if (request.size() != link::readRequestLength) return addresses;
    // The search resumes one byte after each STX, not after its CR, so a stray 02 just before a
    // real frame cannot hide it: in 02 02 30 31 .. 0D the second 02 gets its own try.
    for (auto start = std::find(bytes.begin(), bytes.end(), stx); start != bytes.end();
         start = std::find(start + 1, bytes.end(), stx)) {
        const auto end = std::find(start, bytes.end(), cr);
        // With no CR after this STX there is none after a later one either.
        if (end == bytes.end()) break;
        const std::span<const std::uint8_t> frame(&*start,
                                                  static_cast<std::size_t>(end - start) + 1);
        const std::optional<int> address = namedAddress(frame);
        if (address && answersRequestTo(*address, request, frame)) addresses.push_back(*address);
    }
    return addresses;
}

}  // namespace

ScanReply judgeScanReply(std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> received) {
    if (!request.empty() && received.size() >= request.size() &&
        std::equal(request.begin(), request.end(), received.begin())) {
        received = received.subspan(request.size());
    }
    ScanReply judged;
    if (received.empty()) return judged;
    judged.reply = link::checkReply(request, received);
    if (judged.reply.normal || judged.reply.refusal) {
        judged.heard = Heard::answer;
        return judged;
    }
    // Clears whatever the failed check left, so a disturbance carries no reply details.
    judged.reply = {};
    judged.heard = Heard::disturbance;
    const std::optional<int> polled = namedAddress(request);
    int own = 0;
    for (int address : answeringAddresses(request, received)) {
        if (address == polled) {
            ++own;
        } else if (!judged.otherAddress) {
            judged.otherAddress = address;
        }
    }
    // One whole frame amid noise gives own = 1 and is not doubled; two give true.
    judged.doubled = own > 1;
    return judged;
}

}  // namespace kav::ports
