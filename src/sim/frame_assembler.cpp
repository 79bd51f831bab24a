/*
 * Cuts a byte stream that arrives in chunks of any size into whole frames; the unfinished frame
 * and the position after ETX stay in members, so a frame may span several calls.
 */
#include "sim/frame_assembler.h"

namespace kav::sim {

namespace {
constexpr std::uint8_t stx = 0x02;
constexpr std::uint8_t etx = 0x03;
constexpr std::uint8_t cr = 0x0D;
}  // namespace

std::vector<std::vector<std::uint8_t>> FrameAssembler::feed(const std::uint8_t* bytes,
                                                            std::size_t count) {
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        if (b == stx) {
            pending_.assign(1, b);
            inFrame_ = true;
            afterEtx_ = -1;
            continue;
        }
        if (!inFrame_) continue;
        pending_.push_back(b);
        // The count is 0 at ETX, 1 and 2 at the check characters, and 3 where the CR belongs.
        if (afterEtx_ < 0) {
            if (b == etx) afterEtx_ = 0;
        } else if (++afterEtx_ == 3) {
            // The third character after ETX must be the CR; anything else is line noise.
            if (b == cr) frames.push_back(pending_);
            inFrame_ = false;
            pending_.clear();
            continue;
        }
        // Without this limit, a stream with no ETX would grow the buffer without end.
        if (pending_.size() > maxFrameLength) {
            inFrame_ = false;
            pending_.clear();
        }
    }
    return frames;
}

}  // namespace kav::sim
