#pragma once

#include <cstdint>

namespace kav::sim {

// The monitored values of a regulator whose control input sweeps up and down over 40 s, as a
// function of the time since the simulator started. `controlModeDigit` is the last digit of
// register 0112 and decides the unit of the output (0 V, 1 A, 2 kVA, else 0.1 %).
// Registers that are not monitored give 0.
std::int16_t liveValue(std::uint16_t registerNumber, double seconds, int controlModeDigit);

}  // namespace kav::sim
