/*
 * Keeps two fixed-length traces that scroll left by one point for each pair taken up, converting
 * the pair with the scaling in force at that tick, not at hand-over.
 */
#include "monitor/trend_series.h"

#include <algorithm>

#include "monitor/trend_conversion.h"

namespace kav::monitor {

void TrendSeries::clear() {
    input_.fill(emptyPoint);
    output_.fill(emptyPoint);
    // A pair still pending is taken up as 0 and 0.
    if (pending_) pending_ = TrendPair{0, 0};
}

bool TrendSeries::takePending() {
    if (!pending_) return false;
    push(input_, inputPoint(pending_->input));
    push(output_, outputPoint(pending_->output, scaling_));
    pending_.reset();
    return true;
}

void TrendSeries::push(Trace& trace, int value) {
    // The shift leaves the last slot unspecified, so it is written right after.
    std::shift_left(trace.begin(), trace.end(), 1);
    trace.back() = value;
}

}  // namespace kav::monitor
