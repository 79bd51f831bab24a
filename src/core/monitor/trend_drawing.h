#pragma once

#include <span>
#include <vector>

namespace kav::monitor {

struct PlotLine {
    int x1, y1, x2, y2;

    bool operator==(const PlotLine&) const = default;
};

// What one redraw of a plot area of width × height pixels draws, in this order: the area
// filled and framed, the grid, the centre line in the frame's colour, then each trace.
struct PlotDrawing {
    std::vector<PlotLine> grid;  // nine vertical, then nine horizontal lines
    PlotLine centreLine;
    std::vector<std::vector<PlotLine>> traces;  // one list of segments per trace
};

// The grid and centre line of a plot area.
std::vector<PlotLine> gridLines(int width, int height);
PlotLine centreLine(int width, int height);

// How high a point of `value` is drawn above the bottom: at least 1.
int plotHeight(int value, int fullScale, int height);

// The segments of every trace. A segment starts at each point that is not negative and ends at
// the next; where a trace would cover the one drawn before it exactly, its end is drawn one
// pixel lower (one higher on the bottom row) so both stay visible. All traces have the same
// number of points.
std::vector<std::vector<PlotLine>> traceLines(std::span<const std::span<const int>> traces,
                                              int fullScale, int width, int height);

PlotDrawing plotDrawing(std::span<const std::span<const int>> traces, int fullScale, int width,
                        int height);

}  // namespace kav::monitor
