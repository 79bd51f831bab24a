#pragma once

#include <array>
#include <optional>
#include <span>

#include "monitor/graph_scaling.h"
#include "monitor/polling_step.h"

namespace kav::monitor {

inline constexpr int trendPointCount = 556;
inline constexpr int emptyPoint = -2;  // not drawn

// The two traces of the trend graph, oldest point first, and the pair the monitor handed over
// that the graph's next tick takes up.
class TrendSeries {
public:
    using Trace = std::array<int, trendPointCount>;

    TrendSeries() { clear(); }

    // At each monitor start: both traces empty, the pending values 0.
    void clear();
    void setScaling(const GraphScaling& scaling) { scaling_ = scaling; }
    const GraphScaling& scaling() const { return scaling_; }

    void handOver(const TrendPair& pair) { pending_ = pair; }
    void dropPending() { pending_.reset(); }
    bool pairPending() const { return pending_.has_value(); }

    // The graph's tick: appends the pending pair, converted, at the right-hand end (the oldest
    // point leaves at the left); false when none was pending.
    bool takePending();

    std::span<const int> input() const { return input_; }
    std::span<const int> output() const { return output_; }

private:
    static void push(Trace& trace, int value);

    Trace input_{};
    Trace output_{};
    GraphScaling scaling_;
    std::optional<TrendPair> pending_;
};

}  // namespace kav::monitor
