#pragma once

namespace kav::monitor {

// What the monitor hands the trend graph at each start to scale the output trace.
struct GraphScaling {
    int controlMode = 6;
    int voltageScale = 100;
    int currentScale = 20;

    bool operator==(const GraphScaling&) const = default;
};

}  // namespace kav::monitor
