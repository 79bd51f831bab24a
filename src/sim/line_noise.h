#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace kav::sim {

// Interference on the line: bursts of random bytes at random moments, the same for the same
// seed wherever it is served.
class LineNoise {
public:
    struct Burst {
        int gapMs = 0;  // after the previous burst (the first: after the line came up)
        std::vector<std::uint8_t> bytes;
    };

    // Bursts `meanGapMs` apart on average (evenly spread up to twice that), 1 to 8 bytes each.
    explicit LineNoise(int meanGapMs, std::uint32_t seed = 1);

    Burst next();

private:
    int meanGapMs_;
    std::mt19937 random_;
};

}  // namespace kav::sim
