#include "sim/line_noise.h"

#include <algorithm>

namespace kav::sim {

namespace {

constexpr unsigned longestBurst = 8;

}  // namespace

LineNoise::LineNoise(int meanGapMs, std::uint32_t seed)
    : meanGapMs_(std::max(1, meanGapMs)), random_(seed) {}

// Taken straight from the generator's words, which are the same on every platform (the
// standard distributions are not).
LineNoise::Burst LineNoise::next() {
    Burst burst;
    burst.gapMs = static_cast<int>(random_() % (2u * static_cast<unsigned>(meanGapMs_) + 1u));
    const unsigned length = 1 + random_() % longestBurst;
    for (unsigned i = 0; i < length; ++i) {
        burst.bytes.push_back(static_cast<std::uint8_t>(random_() & 0xFF));
    }
    return burst;
}

}  // namespace kav::sim
