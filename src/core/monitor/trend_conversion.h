#pragma once

#include "monitor/graph_scaling.h"

namespace kav::monitor {

inline constexpr int graphFullScale = 1000;

// The control input as a trace point: limited to 0..1000.
int inputPoint(int latestInput);
// The output as a trace point in tenths of a percent of its full scale: divided by the voltage
// scale (mode 0), ten times the current scale (mode 1) or their product times ten, rounded to
// single precision (mode 2), times 1000, cut toward zero; other modes take it as it is. A zero
// divisor gives 0. Limited to 0..1000.
int outputPoint(int latestOutput, const GraphScaling& scaling);

}  // namespace kav::monitor
