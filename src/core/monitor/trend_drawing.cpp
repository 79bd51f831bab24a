/*
 * Turns trace values and the pixel size of a plot area into line segments, without painting
 * anything itself. Every part is computed from the arguments alone, so nothing is kept between
 * redraws. Heights are worked out upwards from the bottom and flipped to downward y only when a
 * segment is stored.
 */
#include "monitor/trend_drawing.h"

namespace kav::monitor {

namespace {

// One pixel off the trace drawn before, towards the middle of the area.
int besideEqual(int p, int q) {
    // Heights count from the bottom, so 40 against 40 becomes 39, while 1 against 1 becomes 2
    // because 0 would lie on the bottom edge.
    if (p != q) return p;
    return p == 1 ? 2 : p - 1;
}

}  // namespace

std::vector<PlotLine> gridLines(int width, int height) {
    std::vector<PlotLine> lines;
    lines.reserve(18);
    for (int i = 1; i <= 9; ++i) {
        // Adding 0.5 before the cut rounds to the nearest pixel: width 556 puts the first line at
        // 55.6, drawn at 56.
        const int x = static_cast<int>(i * 0.1 * width + 0.5);
        lines.push_back({x, 1, x, height - 1});
    }
    for (int i = 1; i <= 9; ++i) {
        const int y = static_cast<int>(i * 0.1 * height + 0.5);
        lines.push_back({1, y, width - 1, y});
    }
    return lines;
}

PlotLine centreLine(int width, int height) {
    const int c = static_cast<int>(height * 0.5 + 0.5);
    return {0, c, width, c};
}

// Exact integer arithmetic: full scale lands on the top edge and the newest point on the right
// edge for every size of the area.
int plotHeight(int value, int fullScale, int height) {
    // Widened to long long so that value times height cannot overflow int; 3 of 1000 on 300 pixels
    // is cut to 0 and then raised to 1.
    const auto p = static_cast<int>(static_cast<long long>(value) * height / fullScale);
    return p == 0 ? 1 : p;
}

std::vector<std::vector<PlotLine>> traceLines(std::span<const std::span<const int>> traces,
                                              int fullScale, int width, int height) {
    std::vector<std::vector<PlotLine>> lines(traces.size());
    // With fewer than two points segmentCount would be 0 or less and x() could divide by zero; the
    // result still holds one empty list per trace.
    if (traces.empty() || traces[0].size() < 2 || fullScale <= 0) return lines;
    const int segmentCount = static_cast<int>(traces[0].size()) - 1;
    const auto x = [width, segmentCount](int i) {
        return static_cast<int>(static_cast<long long>(i) * width / segmentCount);
    };
    const auto lifted = [&](int value) { return plotHeight(value, fullScale, height); };

    for (std::size_t t = 0; t < traces.size(); ++t) {
        const std::span<const int> points = traces[t];
        for (int i = 0; i < segmentCount; ++i) {
            if (points[i] < 0) continue;
            int p0 = lifted(points[i]);
            int p1 = lifted(points[i + 1]);
            if (t > 0) {
                const std::span<const int> before = traces[t - 1];
                p0 = besideEqual(p0, lifted(before[i]));
                p1 = besideEqual(p1, lifted(before[i + 1]));
            }
            lines[t].push_back({x(i), height - p0, x(i + 1), height - p1});
        }
    }
    return lines;
}

PlotDrawing plotDrawing(std::span<const std::span<const int>> traces, int fullScale, int width,
                        int height) {
    return {gridLines(width, height), centreLine(width, height),
            traceLines(traces, fullScale, width, height)};
}

}  // namespace kav::monitor
