// The bus scan's judgement of the bytes heard after one request, over any mix of the
// adapter's echo, the polled device's reply or refusal, another address's frame, a damaged
// frame and noise.
// Properties: silence and a lone echo are nothing, any other bytes never are; an answer is
// exactly one whole frame of the polled address for a read (after at most one echo), with the
// value its digits say; the echo and a clean reply alone are always that answer; another
// address named is one whose whole frame is among the bytes; a doubled answer is two whole
// frames of the polled address.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "link/frame_codec.h"
#include "ports/scan_reply.h"
#include "support/scripted_link.h"

namespace {

using namespace kav;
using kav::testing::ScriptedLink;

std::string hex2(int value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The body (between STX and ETX) when `frame` is exactly STX, body, ETX, a right check code
// and CR; empty otherwise. Worked out here, apart from the codec, which takes hexadecimal
// digits in either case.
std::string bodyOfWholeFrame(std::string frame) {
    if (frame.size() < 5 || frame.front() != '\x02') return {};
    const std::string asSent = frame;
    for (char& c : frame) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    std::string body = asSent.substr(1, frame.size() - 5);
    std::string upperBody = frame.substr(1, frame.size() - 5);
    // The sum is over the bytes as sent; only the digits' case may differ.
    std::string expected = ScriptedLink::framed(body);
    for (char& c : expected) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return expected == frame ? upperBody : std::string();
}

// A read reply of address and sub-address `head` for a read: code, and with a value.
bool isReadReplyOf(const std::string& body, const std::string& head, bool& normal, int& value) {
    if (body.size() != 6 && body.size() != 11) return false;
    if (body.compare(0, 4, head + "R") != 0) return false;
    if (hexDigit(body[4]) < 0 || hexDigit(body[5]) < 0) return false;
    normal = body[5] == '0';
    value = 0;
    if (body.size() == 11) {
        if (body[6] != ',') return false;
        for (int i = 7; i < 11; ++i) {
            if (hexDigit(body[i]) < 0) return false;
            value = value * 16 + hexDigit(body[i]);
        }
    }
    return !normal || body.size() == 11;
}

int wholeFramesOf(const std::string& bytes, const std::string& head) {
    int frames = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x02') continue;
        const std::size_t end = bytes.find('\r', i);
        if (end == std::string::npos) break;
        const std::string body = bodyOfWholeFrame(bytes.substr(i, end - i + 1));
        bool normal = false;
        int value = 0;
        if (!body.empty() && isReadReplyOf(body, head, normal, value)) ++frames;
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const int address = 1 + in.byte() % 99;
    static constexpr std::uint16_t registers[] = {0x0110, 0x0119, 0x0116, 0x0102};
    const link::RequestFrame frame =
        link::buildReadRequest(address, 1, registers[in.byte() % 4], 1);
    const std::string request(reinterpret_cast<const char*>(frame.bytes.data()), frame.length);
    const std::string head = hex2(address) + "1";

    std::string received;
    bool clean = true;     // only an optional leading echo and one clean reply so far
    bool replied = false;  // that clean reply is in
    int repliedValue = 0;
    const int pieces = in.byte() % 5;
    for (int p = 0; p < pieces; ++p) {
        const std::uint8_t kind = in.byte() % 7;
        const std::int16_t value = static_cast<std::int16_t>(in.word());
        const int other = 1 + in.byte() % 99;
        std::string piece;
        switch (kind) {
            case 0:
                piece = request;
                clean = clean && p == 0;
                break;
            case 1:
                piece = ScriptedLink::readReply(head, value);
                clean = clean && !replied;
                replied = true;
                repliedValue = static_cast<std::uint16_t>(value);
                break;
            case 2:
                piece = ScriptedLink::errorReply(head, 'R');
                clean = false;
                break;
            case 3:
                piece = ScriptedLink::readReply(hex2(other) + "1", value);
                clean = false;
                break;
            case 4:
                piece = in.bytes(in.byte() % 12);
                clean = false;
                break;
            case 5: {
                piece = ScriptedLink::readReply(head, value);
                const std::size_t at = in.byte() % piece.size();
                piece[at] = static_cast<char>(piece[at] ^ (1 + in.byte() % 255));
                clean = false;
                break;
            }
            default:
                piece = ScriptedLink::errorReply(hex2(other) + "1", 'R');
                clean = false;
                break;
        }
        received += piece;
    }

    const auto span = [](const std::string& s) {
        return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    const ports::ScanReply judged = ports::judgeScanReply(span(request), span(received));

    const bool silent = received.empty() || received == request;
    KAV_FUZZ_CHECK((judged.heard == ports::Heard::nothing) == silent);
    if (clean && replied) {
        KAV_FUZZ_CHECK(judged.heard == ports::Heard::answer);
        KAV_FUZZ_CHECK(judged.reply.normal);
        KAV_FUZZ_CHECK(static_cast<std::uint16_t>(judged.reply.value) == repliedValue);
    }
    if (judged.heard == ports::Heard::answer) {
        const std::string rest = received.compare(0, request.size(), request) == 0
                                     ? received.substr(request.size())
                                     : received;
        const std::string body = bodyOfWholeFrame(rest);
        bool normal = false;
        int value = 0;
        KAV_FUZZ_CHECK(!body.empty() && isReadReplyOf(body, head, normal, value));
        KAV_FUZZ_CHECK(judged.reply.normal == normal && judged.reply.refusal == !normal);
        KAV_FUZZ_CHECK(!normal || static_cast<std::uint16_t>(judged.reply.value) == value);
        KAV_FUZZ_CHECK(!judged.otherAddress);
    } else {
        KAV_FUZZ_CHECK(!judged.reply.normal && !judged.reply.refusal);
    }
    if (judged.otherAddress) {
        KAV_FUZZ_CHECK(judged.heard == ports::Heard::disturbance);
        KAV_FUZZ_CHECK(*judged.otherAddress != address);
        KAV_FUZZ_CHECK(wholeFramesOf(received, hex2(*judged.otherAddress) + "1") > 0);
    }
    if (judged.doubled) {
        KAV_FUZZ_CHECK(judged.heard == ports::Heard::disturbance);
        KAV_FUZZ_CHECK(wholeFramesOf(received, head) >= 2);
    }
    return 0;
}
