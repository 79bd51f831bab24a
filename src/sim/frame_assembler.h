#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kav::sim {

// Cuts the byte stream from the tool into request frames: STX ... ETX, two check characters,
// CR. Bytes outside a frame are dropped; a new STX abandons an unfinished frame.
class FrameAssembler {
public:
    static constexpr std::size_t maxFrameLength = 64;

    // Returns the frames completed by these bytes, in order.
    std::vector<std::vector<std::uint8_t>> feed(const std::uint8_t* bytes, std::size_t count);

private:
    std::vector<std::uint8_t> pending_;
    bool inFrame_ = false;
    int afterEtx_ = -1;  // characters seen since ETX, -1 before ETX
};

}  // namespace kav::sim
