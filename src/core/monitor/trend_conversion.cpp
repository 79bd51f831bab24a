/*
 * Converts the latest input and output into graph points between 0 and full scale, with the
 * control mode choosing the output's divisor.
 */
#include "monitor/trend_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kav::monitor {

namespace {

int limited(double value) {
    return static_cast<int>(std::clamp(std::trunc(value), 0.0, double{graphFullScale}));
}

double fullScaleShare(int value, double divisor) {
    // A scale read as 0 puts the point at the bottom instead of dividing by zero.
    if (divisor == 0.0) return 0.0;
    return value / divisor * graphFullScale;
}

}  // namespace

int inputPoint(int latestInput) { return std::clamp(latestInput, 0, graphFullScale); }

int outputPoint(int latestOutput, const GraphScaling& scaling) {
    const double current = scaling.currentScale;
    switch (scaling.controlMode) {
        case 0:
            return limited(fullScaleShare(latestOutput, scaling.voltageScale));
        case 1:
            // With a current scale of 20 the divisor is 200, so an output of 100 lands at half
            // scale.
            return limited(fullScaleShare(latestOutput, current * 10));
        case 2: {
            const auto divisor = static_cast<float>(current * scaling.voltageScale * 10);
            return limited(fullScaleShare(latestOutput, divisor));
        }
        default:
            return std::clamp(latestOutput, 0, graphFullScale);
    }
}

}  // namespace kav::monitor
