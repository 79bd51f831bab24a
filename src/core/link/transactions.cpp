#include "link/transactions.h"

#include <array>
#include <optional>
#include <string>

#include "link/frame_codec.h"

namespace kav::link {

namespace {

using FrameBuffer = std::array<std::uint8_t, frameBufferSize>;

void logFrame(LinkSession& session, const std::uint8_t* frame, std::size_t count, int lineNumber,
              FrameDirection direction) {
    if (session.log) session.log->logFrame(frame, count, lineNumber, direction);
}

// Sends the request, logs both frames and receives the reply. Bytes still waiting from an
// earlier exchange are dropped first, so the reply answers this request.
std::size_t exchange(LinkSession& session, const FrameBuffer& request, std::size_t requestLength,
                     FrameBuffer& reply, int lineNumber, std::size_t receiveLimit) {
    if (receiveLimit > maxReplyLength) receiveLimit = maxReplyLength;
    logFrame(session, request.data(), requestLength, lineNumber, FrameDirection::sent);
    session.link.discardInput();
    session.link.sendFrame(request.data(), requestLength);
    std::size_t received = session.link.receiveReply(reply.data(), receiveLimit);
    if (received > receiveLimit) received = receiveLimit;
    logFrame(session, reply.data(), received, lineNumber + 1, FrameDirection::received);
    return received;
}

// A request that cannot be built (an address from an unchecked settings file) is not sent:
// sending whatever the buffer holds could reach another device. Both log lines stay empty so
// the numbering still shows the exchange that did not happen.
std::size_t refuse(LinkSession& session, int lineNumber) {
    logFrame(session, nullptr, 0, lineNumber, FrameDirection::sent);
    logFrame(session, nullptr, 0, lineNumber + 1, FrameDirection::received);
    return 0;
}

ReadResult classify(const FrameBuffer& request, std::size_t requestLength, const FrameBuffer& reply,
                    std::size_t count) {
    if (count == 0) return {};
    const ReplyCheck check = checkReply({request.data(), requestLength}, {reply.data(), count});
    if (!check.normal) return {TransactionOutcome::errorReply, 0};
    return {TransactionOutcome::normalReply, check.value};
}

}  // namespace

ReadResult readRegister(LinkSession& session, std::string_view registerDigits, int lineNumber,
                        std::size_t receiveLimit) {
    FrameBuffer request{};
    FrameBuffer reply{};
    const int built = buildReadRequest(session.deviceAddress, 1, registerDigits, 1, request.data());
    const std::size_t received =
        built == 0 ? exchange(session, request, readRequestLength, reply, lineNumber, receiveLimit)
                   : refuse(session, lineNumber);
    return classify(request, readRequestLength, reply, received);
}

TransactionOutcome writeRegister(LinkSession& session, std::string_view registerText,
                                 std::int16_t value, int lineNumber) {
    FrameBuffer request{};
    FrameBuffer reply{};
    const int built = buildWriteRequest(session.deviceAddress, 1, registerText, formatValue(value),
                                        request.data());
    const std::size_t received = built == 0 ? exchange(session, request, writeRequestLength, reply,
                                                       lineNumber, maxReplyLength)
                                            : refuse(session, lineNumber);
    return classify(request, writeRequestLength, reply, received).outcome;
}

Identification identifyModel(LinkSession& session) {
    const ReadResult model = readRegister(session, "110", 1);
    if (model.outcome == TransactionOutcome::normalReply) {
        return {
            model.value == kav40ModelNumber ? IdentifyResult::KAV40 : IdentifyResult::unrecognised,
            3};
    }
    const ReadResult name = readRegister(session, "119", 3);
    if (name.outcome != TransactionOutcome::normalReply) return {IdentifyResult::noAnswer, 5};
    switch (name.value) {
        case kav30Characters:
            return {IdentifyResult::KAV30, 5};
        case kav30ECharacters:
            return {IdentifyResult::KAV30E, 5};
        default:
            return {IdentifyResult::unrecognised, 5};
    }
}

std::optional<model::DeviceModel> identifiedModel(IdentifyResult result) {
    switch (result) {
        case IdentifyResult::KAV40:
            return model::DeviceModel::KAV40;
        case IdentifyResult::KAV30:
            return model::DeviceModel::KAV30;
        case IdentifyResult::KAV30E:
            return model::DeviceModel::KAV30E;
        case IdentifyResult::unrecognised:
        case IdentifyResult::noAnswer:
            break;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> queryOptionsIfAnswered(LinkSession& session) {
    struct OptionRegister {
        std::string_view digits;
        bool (*present)(std::int16_t);
        std::uint16_t bit;
    };
    static constexpr OptionRegister options[] = {
        {"116", [](std::int16_t v) { return v != 0; }, 1},
        {"117", [](std::int16_t v) { return v != 0; }, 2},
        {"118", [](std::int16_t v) { return v != 0; }, 4},
        {"119", [](std::int16_t v) { return v == 6; }, 8},
    };
    std::uint16_t flags = 0;
    int lineNumber = 1;
    for (const OptionRegister& option : options) {
        const ReadResult read = readRegister(session, option.digits, lineNumber);
        if (read.outcome != TransactionOutcome::normalReply) return std::nullopt;
        if (option.present(read.value)) flags |= option.bit;
        lineNumber += 2;
    }
    return flags;
}

std::uint16_t queryOptions(LinkSession& session) {
    return queryOptionsIfAnswered(session).value_or(0);
}

std::uint16_t probeCurrentDetection(LinkSession& session) {
    return readRegister(session, "102", 1).outcome == TransactionOutcome::normalReply ? 1 : 0;
}

}  // namespace kav::link
