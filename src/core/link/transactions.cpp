#include "link/transactions.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "link/frame_codec.h"
#include "link/port_texts.h"
#include "model/options.h"

namespace kav::link {

namespace {

using FrameBuffer = std::array<std::uint8_t, frameBufferSize>;

void logFrame(LinkSession& session, const std::uint8_t* frame, std::size_t count,
              FrameDirection direction) {
    if (session.log) session.log->logFrame(frame, count, direction);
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

// The earliest a request may go out after the last one and the last byte received, which the
// session may want followed by a longer pause.
Instant nextRequestDue(const Link& link, std::chrono::milliseconds replyGap) {
    const LineHistory& history = link.history;
    Instant earliest = link.now();
    if (history.lastRequest) earliest = std::max(earliest, *history.lastRequest + requestSpacing);
    if (history.lastReceived) {
        earliest =
            std::max(earliest, *history.lastReceived + std::max(quietAfterReceive, replyGap));
    }
    return earliest;
}

bool mustSettle(const LinkSession& session) {
    const LineHistory& history = session.link.history;
    return history.unsettled || history.silentAddress == session.deviceAddress;
}

// What came back for one request, with an adapter's echo of it taken off.
struct Received {
    FrameBuffer bytes{};
    std::size_t replyLength = 0;  // the reply, up to its first CR and what came with it
    std::size_t length = 0;       // the reply and what followed it before the next request
};

// Many two-wire adapters hand the request back before the reply; a reply never equals its
// request, so those bytes are the echo and the reply follows them.
void takeOffEcho(Link& link, std::span<const std::uint8_t> request, std::size_t receiveLimit,
                 Received& in) {
    if (in.replyLength < request.size() ||
        !std::equal(request.begin(), request.end(), in.bytes.begin())) {
        return;
    }
    std::copy(in.bytes.begin() + request.size(), in.bytes.begin() + in.replyLength,
              in.bytes.begin());
    in.replyLength -= request.size();
    const auto end = in.bytes.begin() + in.replyLength;
    if (std::find(in.bytes.begin(), end, std::uint8_t{0x0D}) == end &&
        in.replyLength < receiveLimit) {
        in.replyLength +=
            link.receiveReply(in.bytes.data() + in.replyLength, receiveLimit - in.replyLength);
    }
}

// Listens in the gap the pacing leaves before the next request anyway (in a transfer's rows,
// the whole row wait), so an exchange is taken
// only when its reply was followed by silence: a repeat of it (or a second device's answer)
// arriving after the next request would otherwise pass for that request's reply.
void listenAfterReply(Link& link, std::chrono::milliseconds replyGap, Received& in) {
    in.length = in.replyLength;
    FrameBuffer scratch{};
    for (int round = 0; round < settleRounds; ++round) {
        const Instant due = nextRequestDue(link, replyGap);
        if (due <= link.now()) break;
        const std::size_t room = maxReplyLength - in.length;
        std::uint8_t* into = room > 0 ? in.bytes.data() + in.length : scratch.data();
        const std::size_t n = link.receiveUntil(into, room > 0 ? room : maxReplyLength, due);
        if (n == 0) break;
        if (room > 0) in.length += std::min(n, room);
        link.history.lastReceived = link.now();
    }
}

void noteDoubled(LinkSession& session) {
    ++session.doubledExchanges;
    if (session.log) session.log->logNote(severalDevicesLogText(session.deviceAddress));
}

// A frame of this device that came after the last exchange's listening, while the caller
// paused, is its reply once more: it cannot pass for the next reply any more, but the device
// (or a second one at its address) answered twice.
void noticeLateRepeat(LinkSession& session, std::span<const std::uint8_t> request) {
    FrameBuffer waiting{};
    Link& link = session.link;
    const std::size_t n = link.receiveUntil(waiting.data(), maxReplyLength, link.now());
    if (n > 0 && framesFromAddressed(request.first(4), {waiting.data(), n}) > 0) {
        noteDoubled(session);
    }
}

// Sends the request once the line is settled and paced, logs both frames and judges the
// reply. Bytes still waiting from an earlier exchange are dropped first.
ReadResult exchange(LinkSession& session, std::span<const std::uint8_t> request,
                    std::size_t receiveLimit) {
    Link& link = session.link;
    LineHistory& history = link.history;
    if (receiveLimit > maxReplyLength) receiveLimit = maxReplyLength;
    if (mustSettle(session)) settle(link);
    const Instant due = nextRequestDue(link, session.replyGap);
    if (due > link.now()) link.waitUntil(due);
    noticeLateRepeat(session, request);
    logFrame(session, request.data(), request.size(), FrameDirection::sent);
    link.discardInput();
    history.lastRequest = link.now();
    link.sendFrame(request.data(), request.size());
    Received in;
    in.replyLength = std::min(link.receiveReply(in.bytes.data(), receiveLimit), receiveLimit);
    takeOffEcho(link, request, receiveLimit, in);
    if (in.replyLength > 0) history.lastReceived = link.now();
    listenAfterReply(link, session.replyGap, in);
    logFrame(session, in.bytes.data(), in.length, FrameDirection::received);

    const bool doubled = framesFromAddressed(request, {in.bytes.data(), in.length}) > 1;
    if (doubled) noteDoubled(session);
    const ReplyCheck check = in.length == in.replyLength
                                 ? checkReply(request, {in.bytes.data(), in.length})
                                 : ReplyCheck{};
    // A device that refused in a whole frame of its own has answered; anything else may still
    // be followed by more. One that sent nothing had a whole timeout to do so: only its own late
    // reply could still come, and it would pass only for its own next reply.
    history.unsettled =
        session.settleAfterFailure && in.length > 0 && !check.normal && !check.refusal;
    history.silentAddress = session.settleAfterFailure && in.length == 0
                                ? std::optional<int>(session.deviceAddress)
                                : std::nullopt;
    if (in.length == 0) return {};
    if (!check.normal) return {TransactionOutcome::errorReply, 0};
    return {TransactionOutcome::normalReply, check.value};
}

// A request that cannot be built (an address from an unchecked settings file) is not sent:
// sending whatever the buffer holds could reach another device. Both log lines stay empty so
// the numbering still shows the exchange that did not happen.
ReadResult refuse(LinkSession& session) {
    logFrame(session, nullptr, 0, FrameDirection::sent);
    logFrame(session, nullptr, 0, FrameDirection::received);
    return {};
}

}  // namespace

ReadResult readRegister(LinkSession& session, std::uint16_t registerNumber,
                        std::size_t receiveLimit) {
    const RequestFrame request = buildReadRequest(session.deviceAddress, 1, registerNumber, 1);
    if (!request.built()) return refuse(session);
    return exchange(session, request.frame(), receiveLimit);
}

TransactionOutcome writeRegister(LinkSession& session, std::uint16_t registerNumber,
                                 std::int16_t value) {
    const RequestFrame request = buildWriteRequest(session.deviceAddress, 1, registerNumber, value);
    if (!request.built()) return refuse(session).outcome;
    return exchange(session, request.frame(), maxReplyLength).outcome;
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

}  // namespace

IdentifyResult identifyModel(LinkSession& session) {
    if (session.log) session.log->restartNumbering();
    const ReadResult number = readRegister(session, modelNumberRegister);
    if (number.outcome == TransactionOutcome::normalReply) {
        return resultFor(modelNamedBy(modelNumberRegister, number.value));
    }
    const ReadResult characters = readRegister(session, modelCharactersRegister);
    if (characters.outcome != TransactionOutcome::normalReply) return IdentifyResult::noAnswer;
    return resultFor(modelNamedBy(modelCharactersRegister, characters.value));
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
        std::uint16_t registerNumber;
        bool (*present)(std::int16_t);
        std::uint16_t bit;
    };
    static constexpr OptionRegister options[] = {
        {0x0116, [](std::int16_t v) { return v != 0; }, model::options::analogAuxInput},
        {0x0117, [](std::int16_t v) { return v != 0; }, model::options::alarmOutput2},
        {0x0118, [](std::int16_t v) { return v != 0; }, model::options::digitalOutput},
        {0x0119, [](std::int16_t v) { return v == 6; }, model::options::analogOutput},
    };
    const CommLog::Aside apart(session.log);
    std::uint16_t flags = 0;
    for (const OptionRegister& option : options) {
        const ReadResult read = readRegister(session, option.registerNumber);
        if (read.outcome != TransactionOutcome::normalReply) return std::nullopt;
        if (option.present(read.value)) flags |= option.bit;
    }
    return flags;
}

std::uint16_t queryOptions(LinkSession& session) {
    return queryOptionsIfAnswered(session).value_or(0);
}

std::uint16_t probeCurrentDetection(LinkSession& session) {
    const CommLog::Aside apart(session.log);
    return readRegister(session, currentDetectionRegister).outcome ==
                   TransactionOutcome::normalReply
               ? model::options::currentDetection
               : 0;
}

}  // namespace kav::link
