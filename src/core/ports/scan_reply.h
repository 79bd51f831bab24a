#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "link/frame_codec.h"

namespace kav::ports {

// What the bytes heard after one scan request came to.
enum class Heard {
    nothing,      // silence, or only the adapter's echo of the request
    answer,       // one whole frame of the polled address for this request: normal or refused
    disturbance,  // anything else: noise, a damaged or doubled frame, another address's frame
};

struct ScanReply {
    Heard heard = Heard::nothing;
    link::ReplyCheck reply;  // for an answer: normal with its value, or a refusal
    // A whole frame of another address among disturbing bytes: that device answered late.
    std::optional<int> otherAddress;
    // Two or more whole frames of the polled address among disturbing bytes: more than one
    // device may answer at it.
    bool doubled = false;
};

// Judges everything received after `request` (a read) went out, until the next one. An adapter
// may echo the request first: a reply can never equal its request, so a leading copy of it is
// the echo and not an answer.
ScanReply judgeScanReply(std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> received);

}  // namespace kav::ports
