#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/comm_log.h"
#include "link/frame_codec.h"
#include "link/link.h"
#include "link/model_signature.h"
#include "model/device_model.h"

namespace kav::link {

// Read by probeCurrentDetection: a KAV30 or KAV30E with the option answers it.
inline constexpr std::uint16_t currentDetectionRegister = 0x0102;

enum class TransactionOutcome { noReply, errorReply, normalReply };

struct ReadResult {
    TransactionOutcome outcome = TransactionOutcome::noReply;
    std::int16_t value = 0;  // meaningful for normalReply only
};

// What a transaction needs: the line, the log its frames go to (none: nothing is logged), and
// the device address.
struct LinkSession {
    LinkSession(Link& link, CommLog& log, int deviceAddress)
        : link(link), log(&log), deviceAddress(deviceAddress) {}
    LinkSession(Link& link, int deviceAddress)
        : link(link), log(nullptr), deviceAddress(deviceAddress) {}

    Link& link;
    CommLog* log;
    int deviceAddress;
    // After an exchange without a reply, or with anything but a normal reply or a whole refusal
    // frame, the next request waits for a silent line. A
    // bus scan turns this off and relies on the reply naming its address instead.
    bool settleAfterFailure = true;
    // The least time from the last byte of a reply to the next request: the pause a device
    // needs between the rows of a transfer. The exchange spends it listening to the line, so
    // it costs nothing beyond the pause itself.
    std::chrono::milliseconds replyGap{20};
    // Exchanges that heard the addressed device twice (the reply repeated, or a second device
    // at the address): each is an error reply.
    int doubledExchanges = 0;
};

// Request and reply (also an empty one) are logged, numbered by the log. The receive ends
// with the first whole frame, when `receiveLimit` bytes have come, or at the reply timeout.
// Every exchange over a link, whichever session it goes through, is paced: the request goes
// out no sooner than 50 ms after the previous request and the session's reply gap (20 ms at
// least) after the last byte received, and after an exchange that got a damaged, foreign or doubled
// reply (or, to the same device, none) only once the line has been silent for a whole reply
// timeout. The exchange listens in that gap before it returns: bytes after the reply make it an
// error reply. An adapter's echo of the request is taken off; the log shows what followed it.
ReadResult readRegister(LinkSession& session, std::uint16_t registerNumber,
                        std::size_t receiveLimit = maxReplyLength);
TransactionOutcome writeRegister(LinkSession& session, std::uint16_t registerNumber,
                                 std::int16_t value);

enum class IdentifyResult { KAV40, KAV30, KAV30E, unrecognised, noAnswer };

// The one decision on what is connected, for the read and write sequences and the monitor:
// 0110 = 40 is a KAV40, any other normal reply to it names nothing known; only when 0110 gives
// no normal reply is 0119 asked for the characters of the smaller models. The log's numbering
// starts again with it.
IdentifyResult identifyModel(LinkSession& session);
// The model an identification found; nullopt for unrecognised and noAnswer.
std::optional<model::DeviceModel> identifiedModel(IdentifyResult result);
// The option queries and the current detection probe are numbered apart in the log (from 001).
// The option word; 0 when any of the four reads got no normal reply.
std::uint16_t queryOptions(LinkSession& session);
// The same, but telling a failed query (nullopt) from a device without options.
std::optional<std::uint16_t> queryOptionsIfAnswered(LinkSession& session);
std::uint16_t probeCurrentDetection(LinkSession& session);

}  // namespace kav::link
