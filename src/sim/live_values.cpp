#include "sim/live_values.h"

#include <cmath>

namespace kav::sim {

namespace {

constexpr double sweepPeriodSeconds = 40.0;

// 0 -> 1 -> 0 over one sweep period.
double sweep(double seconds) {
    const double phase = std::fmod(seconds, sweepPeriodSeconds) / sweepPeriodSeconds;
    return 1.0 - std::fabs(2.0 * phase - 1.0);
}

std::int16_t scaled(double fraction, double fullScale) {
    return static_cast<std::int16_t>(std::lround(fraction * fullScale));
}

// A setting knob that a hand nudges a little now and then.
std::int16_t knob(double centre, double seconds, double periodSeconds) {
    return static_cast<std::int16_t>(std::lround(centre + 5.0 * std::sin(seconds / periodSeconds)));
}

}  // namespace

std::int16_t liveValue(std::uint16_t registerNumber, double seconds, int controlModeDigit) {
    const double x = sweep(seconds);
    switch (registerNumber) {
        case 0x0100:
            switch (controlModeDigit) {
                case 0:
                    return scaled(x, 200.0);  // V
                case 1:
                    return scaled(x, 50.0);  // A
                case 2:
                    return scaled(x, 10.0);  // kVA
                default:
                    return scaled(x, 1000.0);
            }
        case 0x0101:
            return scaled(x, 200.0);  // load voltage, V
        case 0x0102:
            return scaled(x, 300.0);  // load current, 0.1 A
        case 0x0103:
            return scaled(x * x, 60.0);  // load power, kVA
        case 0x0104:
            return scaled(x, 1000.0);  // control input, 0.1 %
        case 0x0105:
            return knob(500.0, seconds, 7.0);
        case 0x0106:
            return knob(250.0, seconds, 11.0);
        case 0x0107:
            return knob(750.0, seconds, 13.0);
        case 0x0108:  // AL1 near full output, DO1 above half
            return static_cast<std::int16_t>((x > 0.9 ? 1 : 0) | (x > 0.5 ? 4 : 0));
        case 0x0109:  // the three inputs count through their combinations, one step per 5 s
            return static_cast<std::int16_t>(static_cast<long>(seconds / 5.0) % 8);
        case 0x010A:
            return scaled(0.5 + 0.5 * std::sin(seconds / 10.0), 1000.0);
        case 0x010B:
            return scaled(x, 1000.0);
        default:
            return 0;
    }
}

}  // namespace kav::sim
