#include "link/transactions.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "link/frame_codec.h"
#include "model/options.h"

namespace kav::link {

namespace {

using FrameBuffer = std::array<std::uint8_t, frameBufferSize>;

void logFrame(LinkSession& session, const std::uint8_t* frame, std::size_t count, int lineNumber,
              FrameDirection direction) {
    if (session.log) session.log->logFrame(frame, count, lineNumber, direction);
}

// The line is kept as gentle with the device as the shortest reply timeout ever was: a
// request never follows the previous one sooner than this, nor the last byte received sooner
// than that.
constexpr std::chrono::milliseconds requestSpacing{50};
constexpr std::chrono::milliseconds quietAfterReceive{20};
// A line that keeps talking gets its request after this many frames all the same; whatever
// then arrives is no single frame and so an error reply.
constexpr int settleRounds = 16;

// Waits until the line has been silent for one whole reply timeout, dropping what arrives, so
// that the late answer to a failed exchange cannot arrive after the next request and pass for
// its reply (a read reply does not name its register).
void settle(Link& link) {
    FrameBuffer scratch{};
    for (int round = 0; round < settleRounds; ++round) {
        if (link.receiveReply(scratch.data(), maxReplyLength) == 0) break;
        link.history.lastReceived = link.now();
    }
}

void pace(Link& link) {
    const LineHistory& history = link.history;
    Instant earliest = link.now();
    const Instant now = earliest;
    if (history.lastRequest) earliest = std::max(earliest, *history.lastRequest + requestSpacing);
    if (history.lastReceived) {
        earliest = std::max(earliest, *history.lastReceived + quietAfterReceive);
    }
    if (earliest > now) link.waitUntil(earliest);
}

// Sends the request once the line is settled and paced, logs both frames and judges the
// reply. Bytes still waiting from an earlier exchange are dropped first.
ReadResult exchange(LinkSession& session, const FrameBuffer& request, std::size_t requestLength,
                    int lineNumber, std::size_t receiveLimit) {
    Link& link = session.link;
    if (receiveLimit > maxReplyLength) receiveLimit = maxReplyLength;
    logFrame(session, request.data(), requestLength, lineNumber, FrameDirection::sent);
    if (link.history.unsettled) settle(link);
    pace(link);
    link.discardInput();
    link.history.lastRequest = link.now();
    link.sendFrame(request.data(), requestLength);
    FrameBuffer reply{};
    std::size_t received = link.receiveReply(reply.data(), receiveLimit);
    if (received > receiveLimit) received = receiveLimit;
    if (received > 0) link.history.lastReceived = link.now();
    logFrame(session, reply.data(), received, lineNumber + 1, FrameDirection::received);
    const ReplyCheck check = checkReply({request.data(), requestLength}, {reply.data(), received});
    // A device that refused in a whole frame of its own has answered; anything else may still
    // be followed by a late reply.
    link.history.unsettled = session.settleAfterFailure && !check.normal && !check.refusal;
    if (received == 0) return {};
    if (!check.normal) return {TransactionOutcome::errorReply, 0};
    return {TransactionOutcome::normalReply, check.value};
}

// A request that cannot be built (an address from an unchecked settings file) is not sent:
// sending whatever the buffer holds could reach another device. Both log lines stay empty so
// the numbering still shows the exchange that did not happen.
ReadResult refuse(LinkSession& session, int lineNumber) {
    logFrame(session, nullptr, 0, lineNumber, FrameDirection::sent);
    logFrame(session, nullptr, 0, lineNumber + 1, FrameDirection::received);
    return {};
}

}  // namespace

ReadResult readRegister(LinkSession& session, std::string_view registerDigits, int lineNumber,
                        std::size_t receiveLimit) {
    FrameBuffer request{};
    if (buildReadRequest(session.deviceAddress, 1, registerDigits, 1, request.data()) != 0) {
        return refuse(session, lineNumber);
    }
    return exchange(session, request, readRequestLength, lineNumber, receiveLimit);
}

TransactionOutcome writeRegister(LinkSession& session, std::string_view registerText,
                                 std::int16_t value, int lineNumber) {
    FrameBuffer request{};
    if (buildWriteRequest(session.deviceAddress, 1, registerText, formatValue(value),
                          request.data()) != 0) {
        return refuse(session, lineNumber).outcome;
    }
    return exchange(session, request, writeRequestLength, lineNumber, maxReplyLength).outcome;
}

namespace {

IdentifyResult resultFor(std::optional<model::DeviceModel> named) {
    if (!named) return IdentifyResult::unrecognised;
    switch (*named) {
        case model::DeviceModel::KAV40:
            return IdentifyResult::KAV40;
        case model::DeviceModel::KAV30:
            return IdentifyResult::KAV30;
        case model::DeviceModel::KAV30E:
            return IdentifyResult::KAV30E;
    }
    return IdentifyResult::unrecognised;
}

// The three digits a read request names a register by.
std::string digitsOf(std::uint16_t registerNumber) {
    return formatValue(static_cast<std::int16_t>(registerNumber)).substr(1);
}

}  // namespace

Identification identifyModel(LinkSession& session) {
    const ReadResult number = readRegister(session, digitsOf(modelNumberRegister), 1);
    if (number.outcome == TransactionOutcome::normalReply) {
        return {resultFor(modelNamedBy(modelNumberRegister, number.value)), 3};
    }
    const ReadResult characters = readRegister(session, digitsOf(modelCharactersRegister), 3);
    if (characters.outcome != TransactionOutcome::normalReply) {
        return {IdentifyResult::noAnswer, 5};
    }
    return {resultFor(modelNamedBy(modelCharactersRegister, characters.value)), 5};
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
        {"116", [](std::int16_t v) { return v != 0; }, model::options::analogAuxInput},
        {"117", [](std::int16_t v) { return v != 0; }, model::options::alarmOutput2},
        {"118", [](std::int16_t v) { return v != 0; }, model::options::digitalOutput},
        {"119", [](std::int16_t v) { return v == 6; }, model::options::analogOutput},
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
    return readRegister(session, "102", 1).outcome == TransactionOutcome::normalReply
               ? model::options::currentDetection
               : 0;
}

}  // namespace kav::link
